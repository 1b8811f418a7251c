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
source "$root/bench/window_run.bash"

for attempt in $(seq "$attempts"); do
  start_sampled "$qez" "$root/build/data" 0.05
  sleep 2
  DISPLAY=$display xdotool search --sync --name '^qez$' windowfocus --sync key space
  sleep 0.5; DISPLAY=$display xdotool key 1
  sleep 3; DISPLAY=$display xdotool key 2
  sleep 4; DISPLAY=$display xdotool key Return
  sleep 12
  stop_sampled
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
