#!/usr/bin/env bash
# The whole-program benchmarks, run by hand (never by CI or ctest). Builds the
# player and its floors (bench/CMakeLists.txt), makes a lesson, starts a
# private Xvfb, openbox and PulseAudio (null sink), and prints a table of
# ratios, each against a floor run in this same run:
#   start-up   exec to the window's first drawing (X DAMAGE), median of N runs
#   memory     VmHWM after start-up, and after a run with a lesson playing and
#              the credits line moving; VmRSS sampled to see it does not grow
#   CPU        user+system time over 60 s of that run
#   timers     ticks per second of a 1 ms timer on the program's timer queue
#
#   bench/run.sh [--quick]      --quick: a 1-minute run and 3 start-ups (else 10 minutes, 10)
#   OLVARIN_BENCH_BUILD=DIR     build folder (default build-bench beside bench/)
#   OLVARIN_BENCH_KEEP=1        keep the scratch folder with the programs' logs
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
build="${OLVARIN_BENCH_BUILD:-$root/build-bench}"
runs=10 minutes=10
if [ "${1:-}" = "--quick" ]; then runs=3 minutes=1; fi

log() { printf '%s\n' "$*" >&2; }
die() { log "bench: $*"; exit 1; }
for tool in Xvfb openbox pulseaudio pactl xdotool mpv ffmpeg xprop; do
  command -v "$tool" >/dev/null || die "$tool is missing (see bench/README.md)"
done

log "building in $build"
mkdir -p "$build"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$build/bench-cmake.log" 2>&1 ||
  { cat "$build/bench-cmake.log"; exit 1; }
cmake --build "$build" --target olvarin floor timer_rate firstframe make_lesson \
  -j"$(( $(nproc) < 8 ? $(nproc) : 8 ))" >"$build/bench-build.log" 2>&1 ||
  { tail -30 "$build/bench-build.log"; exit 1; }
program="$build/olvarin/app/olvarin"
floor="$build/floor"
firstframe="$build/firstframe"

work="$(mktemp -d /tmp/olvarin-bench.XXXXXX)"
pids=()
cleanup() {
  local p
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    p="${pids[i]}"
    kill "$p" 2>/dev/null || true
    wait "$p" 2>/dev/null || true
  done
  if [ -n "${OLVARIN_BENCH_KEEP:-}" ]; then log "logs kept in $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT

# Waits until a command succeeds, polling; fails after SECONDS.
wait_for() {
  local seconds="$1" what="$2"
  shift 2
  local until=$((SECONDS + seconds))
  until "$@" >/dev/null 2>&1; do
    [ "$SECONDS" -lt "$until" ] || die "timed out waiting for $what"
    sleep 0.05
  done
}

# ---- the lesson ----
drive="$work/drive_c"
lesson="$drive/WINDOWS/system/security/sdr.DLL"
mkdir -p "$(dirname "$lesson")"
log "making a $((minutes + 2))-minute lesson"
"$build/make_lesson" "$(command -v ffmpeg)" --lesson $(((minutes + 2) * 60)) "$lesson"

# ---- display, window manager, sound ----
mkdir -p "$work/run" && chmod 700 "$work/run"
exec {dfd}>"$work/display"
Xvfb -displayfd "$dfd" -screen 0 1280x1024x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
pids+=($!)
exec {dfd}>&-
wait_for 20 Xvfb test -s "$work/display"
export DISPLAY=":$(head -1 "$work/display")"
openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
wait_for 20 openbox sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'
export XDG_RUNTIME_DIR="$work/run"  # the program's single-instance lock lives here
export PULSE_SERVER="unix:$work/pulse.sock" PULSE_RUNTIME_PATH="$work/run/pulse"
pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
  -L "module-native-protocol-unix socket=$work/pulse.sock auth-anonymous=1" \
  -L "module-null-sink sink_name=bench" >"$work/pulse.log" 2>&1 &
pids+=($!)
wait_for 20 PulseAudio pactl info
export OLVARIN_DRIVE_C="$drive" QT_QPA_PLATFORM=xcb

# ---- helpers ----
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }  # user + system, all threads
status_kb() { awk -v k="$2:" '$1 == k {print $2}' "/proc/$1/status"; }
has_open() { ls -l "/proc/$1/fd" 2>/dev/null | grep -qF -- "$2"; }
hz="$(getconf CLK_TCK)"
median() { sort -n | awk '{v[NR] = $1} END {printf "%.1f\n", (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
mib() { awk -v k="$1" 'BEGIN {printf "%.1f", k / 1024}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf (b > 0 ? "%.2f" : "-"), a / b}'; }
# Sleeps until an absolute time on the $EPOCHREALTIME clock.
sleep_until() { local d; d="$(awk -v t="$1" -v n="$EPOCHREALTIME" 'BEGIN {d = t - n; print (d > 0 ? d : 0)}')"; sleep "$d"; }

# Starts "firstframe 712 557 ARGS..." in the background; sets ff_ms, ff_pid, ff_win, ff_job.
start_watched() {
  local out="$work/ff.$RANDOM"
  "$firstframe" 712 557 "$@" >"$out" 2>>"$work/programs.log" &
  ff_job=$!
  pids+=("$ff_job")
  local until=$((SECONDS + 60))
  until test -s "$out"; do
    kill -0 "$ff_job" 2>/dev/null || die "$1 did not draw its window (see $work/programs.log)"
    [ "$SECONDS" -lt "$until" ] || die "timed out waiting for the first frame of $1"
    sleep 0.05
  done
  read -r ff_ms ff_pid ff_win <"$out"
}
stop_watched() {
  kill "$ff_pid" 2>/dev/null || true
  wait "$ff_job" 2>/dev/null || true
}

# ---- start-up and memory after start-up ----
declare -A startup hwm
kinds=(program bare bare_mpv)
for ((r = 1; r <= runs; r++)); do
  for kind in "${kinds[@]}"; do
    case "$kind" in
      program) start_watched "$program" ;;
      bare) start_watched "$floor" ;;
      bare_mpv) start_watched "$floor" --mpv ;;
    esac
    sleep 5  # what start-up allocates settles: the window, fonts, pictures, the introduction
    startup[$kind]+="$ff_ms "
    hwm[$kind]+="$(status_kb "$ff_pid" VmHWM) "
    stop_watched
  done
  log "start-up run $r of $runs done"
done
for kind in "${kinds[@]}"; do
  startup[$kind]="$(tr ' ' '\n' <<<"${startup[$kind]}" | sed '/^$/d' | median)"
  hwm[$kind]="$(tr ' ' '\n' <<<"${hwm[$kind]}" | sed '/^$/d' | median)"
done

# Samples a process for DURATION (>= 62) seconds from now: CPU time over
# [2 s, 62 s], VmRSS every 10 s; sets cpu_s, rss_first (at 60 s, or at 30 s
# in a short run), rss_last, rss_series and hwm_end.
sample_run() {
  local pid="$1" duration="$2" t0 c1="" at first=60
  [ "$duration" -ge 120 ] || first=30
  t0="$EPOCHREALTIME"
  rss_first="" rss_series=""
  for ((at = 2; at <= duration; at = at == 2 ? 10 : at + 10)); do
    sleep_until "$(awk -v t="$t0" -v n="$at" 'BEGIN {printf "%.6f", t + n}')"
    [ "$at" -eq 2 ] && c1="$(cpu_ticks "$pid")"
    [ "$at" -ge 10 ] && rss_series+="$(status_kb "$pid" VmRSS) "
    [ "$at" -eq "$first" ] && rss_first="$(status_kb "$pid" VmRSS)"
    if [ "$at" -eq 60 ]; then
      sleep_until "$(awk -v t="$t0" 'BEGIN {printf "%.6f", t + 62}')"
      cpu_s="$(awk -v a="$c1" -v b="$(cpu_ticks "$pid")" -v hz="$hz" 'BEGIN {printf "%.2f", (b - a) / hz}')"
    fi
  done
  sleep_until "$(awk -v t="$t0" -v n="$duration" 'BEGIN {printf "%.6f", t + n}')"
  rss_last="$(status_kb "$pid" VmRSS)"
  hwm_end="$(status_kb "$pid" VmHWM)"
}
duration=$((minutes * 60 > 62 ? minutes * 60 : 62))

# ---- the program with a lesson playing ----
log "program: leaving the loading screen and playing lesson 1"
xdotool mousemove 0 0  # away from where the window will be
start_watched "$program"
# The loading screen's picture (window 496..694 x 8..194) is in place about
# 19 s after start, on the program's own timeline; a click on it right of
# where the list will be shows the list, whose first row (list at 440,72,
# rows of 17 px) plays sdr.DLL. Both spots are clear of the surfaces that
# drag the window.
sleep_until "$(awk -v t="$EPOCHREALTIME" -v ms="$ff_ms" 'BEGIN {printf "%.6f", t - ms / 1000 + 20}')"
xdotool mousemove --window "$ff_win" 684 120
xdotool click 1
xdotool mousemove --window "$ff_win" 560 81
xdotool click 1
wait_for 10 "lesson 1 to start playing" has_open "$ff_pid" "$lesson"
log "program: lesson playing; sampling for $duration s"
sample_run "$ff_pid" "$duration"
p_cpu="$cpu_s" p_rss1="$rss_first" p_rss2="$rss_last" p_hwm="$hwm_end" p_series="$rss_series"
stop_watched

# ---- floors for the run ----
log "floor: bare Qt + libmpv playing the lesson + the strip, for $duration s"
start_watched "$floor" --play "$lesson" --strip
wait_for 20 "the floor to open the lesson" has_open "$ff_pid" "$lesson"
sample_run "$ff_pid" "$duration"
f_cpu1="$cpu_s" f_rss1="$rss_first" f_rss2="$rss_last" f_hwm="$hwm_end"
stop_watched

log "floor: mpv --no-config --no-video, and the bare Qt strip at 64 Hz, 60 s each, side by side"
mpv --no-config --no-video --really-quiet "$lesson" >>"$work/programs.log" 2>&1 &
mpv_pid=$!
pids+=("$mpv_pid")
wait_for 20 "mpv to open the lesson" has_open "$mpv_pid" "$lesson"
start_watched "$floor" --strip
(sample_run "$mpv_pid" 62; echo "$cpu_s" >"$work/mpv.cpu") &
sampler=$!
sample_run "$ff_pid" 62
strip_cpu="$cpu_s"
wait "$sampler"
mpv_cpu="$(cat "$work/mpv.cpu")"
stop_watched
kill "$mpv_pid" 2>/dev/null || true
wait "$mpv_pid" 2>/dev/null || true

# ---- timer rate ----
log "timer rate: 10 s"
read -r _ _ tick_rate < <("$build/timer_rate" 10 2>>"$work/programs.log")

# ---- the table ----
floor_cpu="$(awk -v a="$mpv_cpu" -v b="$strip_cpu" 'BEGIN {printf "%.2f", a + b}')"
growth() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%+.1f", (b - a) / 1024}'; }
row() { printf '%-46s %12s %12s %8s   %s\n' "$@"; }
echo
echo "Olvarin benchmarks, $(date -u +%F), $(nproc) cores, ${minutes}-minute run, start-up median of $runs"
row "measure" "program" "floor" "ratio" "floor is"
row "start-up to first frame (ms)" "${startup[program]}" "${startup[bare]}" "$(ratio "${startup[program]}" "${startup[bare]}")" "bare Qt window"
row "" "" "${startup[bare_mpv]}" "$(ratio "${startup[program]}" "${startup[bare_mpv]}")" "bare Qt window + libmpv handle"
row "peak memory after start-up (MiB)" "$(mib "${hwm[program]}")" "$(mib "${hwm[bare]}")" "$(ratio "${hwm[program]}" "${hwm[bare]}")" "bare Qt window"
row "" "" "$(mib "${hwm[bare_mpv]}")" "$(ratio "${hwm[program]}" "${hwm[bare_mpv]}")" "bare Qt window + libmpv handle"
row "peak memory after ${minutes} min playing (MiB)" "$(mib "$p_hwm")" "$(mib "$f_hwm")" "$(ratio "$p_hwm" "$f_hwm")" "bare Qt + libmpv playing + strip"
row "RSS change, $([ "$duration" -ge 120 ] && echo 1 min || echo 30 s) to end (MiB)" "$(growth "$p_rss1" "$p_rss2")" "$(growth "$f_rss1" "$f_rss2")" "" "same floor"
row "CPU time over 60 s playing (s)" "$p_cpu" "$floor_cpu" "$(ratio "$p_cpu" "$floor_cpu")" "mpv CLI $mpv_cpu + Qt strip $strip_cpu"
row "" "" "$f_cpu1" "$(ratio "$p_cpu" "$f_cpu1")" "one process: Qt + libmpv playing + strip"
row "timer ticks per second, 1 ms timer" "$tick_rate" "64" "$(ratio "$tick_rate" 64)" "the 15.625 ms desktop tick"
echo
echo "program VmRSS every 10 s from 10 s (KiB): $p_series"
