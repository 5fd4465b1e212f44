#!/usr/bin/env bash
# Builds the fuzzers with clang in a build folder of their own and runs them
# side by side for a bounded time from their seed corpora: the window model
# for SECONDS, the path mapping for half of that. Fails on a crash, a
# sanitizer report or a broken invariant; the input that did it is left in the
# build folder as crash-* (window model) or paths-crash-* (replay: the
# fuzzer with that file as its argument).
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
cmake --build "$build" --target fuzz_form fuzz_paths -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(( $(nproc) < 8 ? $(nproc) : 8 ))}"

# New inputs go to scratch folders; the committed seeds stay as they are.
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

# fuzz NAME SECONDS PREFIX SEEDS OPTIONS...: progress lines go to NAME.log.
fuzz() {
  local name=$1 time=$2 prefix=$3 seeds=$4
  shift 4
  mkdir -p "$scratch/$name"
  "$build/tests/fuzz/$name" -max_total_time="$time" -timeout=20 -print_final_stats=1 \
    -artifact_prefix="$build/$prefix" "$@" "$scratch/$name" "$seeds" >"$build/$name.log" 2>&1
}
# Inputs may grow long: -len_control=0 lets mutations reach -max_len at once.
fuzz fuzz_form "$seconds" "" "$root/tests/fuzz/corpus" -max_len=4096 -len_control=0 &
form=$!
fuzz fuzz_paths "$(( (seconds + 1) / 2 ))" paths- "$root/tests/fuzz/corpus-paths" -max_len=65536 -len_control=0 &
paths=$!

status=0
for run in "fuzz_form:$form" "fuzz_paths:$paths"; do
  name=${run%%:*}
  if wait "${run##*:}"; then
    grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$build/$name.log" || true
    echo "$name: no crash and no broken invariant"
  else
    tail -60 "$build/$name.log"
    echo "$name: FAILED (see $build/$name.log)"
    status=1
  fi
done
exit "$status"
