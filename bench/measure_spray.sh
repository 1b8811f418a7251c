#!/usr/bin/env bash
# Measures the reward's spray of lines in a real window under a virtual X
# server: how long it lasts and how much processor time it takes.
#   bench/measure_spray.sh [QEZ_BINARY] [ATTEMPTS]
# Each attempt answers place 1 of a sectors question with the card's voice on;
# the spray comes only with a right answer and one reward in four, so it tries
# up to ATTEMPTS times (default 40). Needs Xvfb and xdotool.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
qez=$(realpath "${1:-$root/build/qez}")
attempts=${2:-40}
command -v Xvfb >/dev/null && command -v xdotool >/dev/null ||
  { echo "needs Xvfb and xdotool" >&2; exit 1; }
work=$(mktemp -d)
xvfb_pid= qez_pid= sampler_pid=
cleanup() {
  for p in $sampler_pid $qez_pid $xvfb_pid; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
source "$root/tools/xvfb.sh"
qez_start_xvfb "$work/xvfb.log"
hz=$(getconf CLK_TCK)

for attempt in $(seq "$attempts"); do
  rm -f "$work/trace.txt" "$work/ticks.txt"
  (cd "$work" && DISPLAY=$display exec "$qez" --data-dir "$root/build/data" --trace trace.txt) \
    >"$work/qez.out" 2>&1 &
  qez_pid=$!
  start=$(date +%s%N)
  # Processor ticks every 50 ms, against milliseconds since the start.
  (while kill -0 "$qez_pid" 2>/dev/null; do
     echo "$(( ($(date +%s%N) - start) / 1000000 )) $(awk '{print $14 + $15}' /proc/$qez_pid/stat 2>/dev/null)"
     sleep 0.05
   done) >"$work/ticks.txt" &
  sampler_pid=$!
  sleep 2
  DISPLAY=$display xdotool search --sync --name '^qez$' windowfocus --sync key space
  sleep 0.5; DISPLAY=$display xdotool key 1
  sleep 3; DISPLAY=$display xdotool key 2
  sleep 4; DISPLAY=$display xdotool key Return
  sleep 12
  kill "$qez_pid" 2>/dev/null || true
  wait "$qez_pid" 2>/dev/null || true
  kill "$sampler_pid" 2>/dev/null || true
  wait "$sampler_pid" 2>/dev/null || true
  # The spray: from the first tone after picture 47 is loaded for it to the
  # tone off at its end (a right answer only: 460 Hz comes first).
  read -r first last < <(awk '
    / tone 460$/ { right = 1 }
    right && / voice end$/ { after = 1 }
    after && / picture load 47 / { spray = 1; next }
    spray && / tone off$/ && first { print first, $1; exit }
    spray && / tone [0-9]+$/ && !first { first = $1 }
    / picture load / && after && !/ 47 / { exit }' "$work/trace.txt") || true
  if [ -n "${first:-}" ] && [ -n "${last:-}" ] && [ $(( last - first )) -gt 500 ]; then
    awk -v a="$first" -v b="$last" -v hz="$hz" '
      $1 <= a { t0 = $2; m0 = $1 } $1 >= b && !done { t1 = $2; m1 = $1; done = 1 }
      END { printf "spray: %d ms in the window; %.1f%% of one core over %d ms around it\n",
            b - a, 100 * (t1 - t0) / hz / ((m1 - m0) / 1000), m1 - m0 }' "$work/ticks.txt"
    echo "attempt $attempt"
    exit 0
  fi
  first= last=
done
echo "no spray in $attempts attempts" >&2
exit 1
