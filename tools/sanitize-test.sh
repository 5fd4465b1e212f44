#!/usr/bin/env bash
# Builds the unit and Qt tests with AddressSanitizer and UndefinedBehaviorSanitizer
# (gcc) in a build folder of their own and runs them; any report fails the run.
#
#   tools/sanitize-test.sh           build folder $OLVARIN_ASAN_BUILD or build-asan
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
build="${OLVARIN_ASAN_BUILD:-$root/build-asan}"
flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"

CC=gcc CXX=g++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
targets=(unit_tests qt_tests)
# The path mapping's tests carry the unit label too.
known="$(cmake --build "$build" --target help)"
if grep -qx '\.\.\. olvarin_paths_test' <<<"$known"; then targets+=(olvarin_paths_test); fi
cmake --build "$build" --target "${targets[@]}" -j"$(( $(nproc) < 8 ? $(nproc) : 8 ))"

# Leaks are checked too; tools/lsan.supp names the ones of the system's
# font and display libraries under Qt, which are not ours.
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1"
export LSAN_OPTIONS="suppressions=$root/tools/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
ctest --test-dir "$build" -L 'unit|qt' --output-on-failure --no-tests=error -j4 --timeout 600
