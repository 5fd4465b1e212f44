#!/usr/bin/env bash
# The whole-program benchmark, run by hand (never by CI or ctest): builds the
# player, its floors and the X tools (bench/CMakeLists.txt), then runs
# bench/bench.py, which prints tables in Markdown. See bench/README.md.
#
#   bench/run.sh                 15 start-up rounds, then a 10-minute run (about 15 minutes)
#   bench/run.sh --quick         5 start-up rounds, one 60 s round of playing (about 4 minutes)
#   bench/run.sh --costs         only the costs: the help panel, the halves, wake-ups, seek bar,
#                                memory with the help panel, start-up (about 4 minutes)
#   --check                      exit 1 when a goal of the costs is not met
#   --program PATH               measure this build of the program instead of building one
#   --build DIR                  the same, for the program of a project build folder (DIR/app/olvarin)
#   --display N                  first X display to use (default :93, or OLVARIN_BENCH_DISPLAY);
#                                the run takes N to N+3
#   --rounds N                   start-up rounds (default 15)
#   --play-rounds N              60 s rounds of playing (default 9)
#   --keep                       keep the scratch folder with the programs' logs (or OLVARIN_BENCH_KEEP=1)
#   OLVARIN_BENCH_BUILD=DIR      build folder (default build-bench beside bench/)
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
build="${OLVARIN_BENCH_BUILD:-$root/build-bench}"

program=""
args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --program) program="$(realpath "$2")"; shift 2 ;;
    --build) program="$(realpath "$2")/app/olvarin"; shift 2 ;;
    *) args+=("$1"); shift ;;
  esac
done

die() { printf 'bench: %s\n' "$*" >&2; exit 1; }
for tool in Xvfb openbox pulseaudio pactl parec xdotool xprop mpv ffmpeg python3; do
  command -v "$tool" >/dev/null || die "$tool is missing (see bench/README.md)"
done

targets=(floor floor_mpv firstframe xdmeter make_lesson)
[ -n "$program" ] || targets+=(olvarin)
printf 'bench: building in %s\n' "$build" >&2
mkdir -p "$build"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$build/bench-cmake.log" 2>&1 ||
  { cat "$build/bench-cmake.log"; exit 1; }
cmake --build "$build" --target "${targets[@]}" -j"$(( $(nproc) < 4 ? $(nproc) : 4 ))" \
  >"$build/bench-build.log" 2>&1 || { tail -30 "$build/bench-build.log"; exit 1; }
[ -n "$program" ] || program="$build/olvarin/app/olvarin"
[ -x "$program" ] || die "no program at $program"

exec python3 "$here/bench.py" --program "$program" --tools "$build" --assets "$root/assets" "${args[@]}"
