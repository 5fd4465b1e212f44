#!/usr/bin/env bash
# Builds the unit and Qt tests with AddressSanitizer and UndefinedBehaviorSanitizer
# (gcc, the asan preset: OLVARIN_SANITIZE) in a build folder of their own and
# runs them; any report fails the run. The sanitizer options are the asan test
# preset's; tools/lsan.supp names the leaks of the system's font and display
# libraries under Qt, which are not ours.
#
#   tools/sanitize-test.sh           build folder $OLVARIN_ASAN_BUILD or build-asan
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
build="${OLVARIN_ASAN_BUILD:-$root/build-asan}"

export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(( $(nproc) < 8 ? $(nproc) : 8 ))}"

cmake --preset asan -B "$build" >/dev/null
# Everything the unit and Qt layers run, the program among them (the no-display check runs it).
cmake --build "$build"
ctest --preset asan --test-dir "$build" -j"${CTEST_PARALLEL_LEVEL:-4}"
