#!/usr/bin/env bash
# Builds the window-model fuzzer with clang in a build folder of its own and
# runs it for a bounded time from the seed corpus. Fails on a crash, a
# sanitizer report or a broken invariant; the input that did it is left in
# the build folder as crash-* (replay: fuzz_form crash-...).
#
#   tools/fuzz-ci.sh [SECONDS]       default 60; build folder $OLVARIN_FUZZ_BUILD or build-fuzz
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
seconds="${1:-60}"
build="${OLVARIN_FUZZ_BUILD:-$root/build-fuzz}"

mkdir -p "$build"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DOLVARIN_FUZZ=ON -DOLVARIN_BUILD_TESTS=OFF >"$build/configure.log" 2>&1 ||
  { cat "$build/configure.log"; exit 1; }
cmake --build "$build" --target fuzz_form -j"$(( $(nproc) < 8 ? $(nproc) : 8 ))"

# New inputs go to a scratch folder; the committed seeds stay as they are.
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
# Its progress lines go to a log; a failure shows the end of it.
log="$build/fuzz.log"
if "$build/tests/fuzz/fuzz_form" -max_total_time="$seconds" -timeout=20 -max_len=4096 \
    -print_final_stats=1 -artifact_prefix="$build/" "$scratch" "$root/tests/fuzz/corpus" >"$log" 2>&1; then
  grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$log" || true
  echo "fuzz_form: no crash and no broken invariant in ${seconds} s"
else
  tail -60 "$log"
  echo "fuzz_form: FAILED (see $log)"
  exit 1
fi
