#!/usr/bin/env bash
# Measures the processor time qez takes while it waits for a key on a still
# screen, in a real window under a virtual X server.
#   bench/measure_idle_cpu.sh [QEZ_BINARY] [SECONDS] [-- QEZ_ARGS...]
# Starts Xvfb on a free display, starts qez, lets it settle for 3 s, then
# reads its user+system clock ticks from /proc/PID/stat over SECONDS (default
# 10) of wall time and prints the share of one core. Optionally saves a
# screenshot (SHOT=file.png, needs xwd and convert), and, with xdotool, types
# KEYS (default "space") into the window and reports how qez ended; PRE_KEYS
# are typed before the measurement, to measure a later screen. Ends what it
# started.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
qez=$(realpath "${1:-$root/build/qez}")
seconds=${2:-10}
shift $(( $# > 2 ? 2 : $# ))
[ "${1:-}" = "--" ] && shift
[ -x "$qez" ] || { echo "no qez binary at $qez" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "Xvfb is not installed" >&2; exit 1; }

work=$(mktemp -d)
xvfb_pid=
qez_pid=
cleanup() {
  [ -n "$qez_pid" ] && kill "$qez_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

source "$root/tools/xvfb.sh"
qez_start_xvfb "$work/xvfb.log"

(cd "$work" && DISPLAY=$display exec "$qez" "$@") >"$work/qez.out" 2>&1 &
qez_pid=$!
sleep 3
if ! kill -0 "$qez_pid" 2>/dev/null; then
  echo "qez ended early:" >&2; cat "$work/qez.out" >&2; exit 1
fi

if [ -n "${PRE_KEYS:-}" ]; then
  DISPLAY=$display xdotool search --sync --name '^qez$' windowfocus --sync key --delay 300 $PRE_KEYS
  sleep 2
fi

ticks() { awk '{print $14 + $15}' "/proc/$qez_pid/stat"; }
hz=$(getconf CLK_TCK)
t0=$(date +%s.%N); c0=$(ticks)
sleep "$seconds"
t1=$(date +%s.%N); c1=$(ticks)
awk -v c="$((c1 - c0))" -v hz="$hz" -v t0="$t0" -v t1="$t1" \
  'BEGIN { printf "idle cpu: %.2f%% of one core (%d ticks at %d Hz over %.1f s)\n", 100 * c / hz / (t1 - t0), c, hz, t1 - t0 }'

if [ -n "${SHOT:-}" ] && command -v xwd >/dev/null; then
  DISPLAY=$display xwd -root -silent | convert xwd:- "$SHOT" && echo "screenshot: $SHOT"
fi

if command -v xdotool >/dev/null; then
  DISPLAY=$display xdotool search --sync --name '^qez$' windowfocus --sync key ${KEYS:-space} || true
  for _ in $(seq 50); do kill -0 "$qez_pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$qez_pid" 2>/dev/null; then
    echo "after keys ${KEYS:-space}: still running"
  else
    code=0; wait "$qez_pid" || code=$?
    qez_pid=
    echo "after keys ${KEYS:-space}: exit code $code"
  fi
fi
