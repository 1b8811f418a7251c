#!/usr/bin/env bash
# Measures the main menu's opening zoom in a real window under a virtual X
# server: how long it lasts, how much processor time it takes, and the
# program's resident memory once the menu stands.
#   bench/measure_zoom.sh [QEZ_BINARY] [RUNS]
# Each run passes the title and the voice choice with xdotool; the zoom is the
# stretch from the first tone after the choice to the last tone off before
# the menu waits for a key (the trace's times), and the processor ticks are
# sampled every 20 ms around it. Needs Xvfb and xdotool.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
qez=$(realpath "${1:-$root/build/qez}")
runs=${2:-3}
source "$root/bench/window_run.bash"
data=$(dirname "$qez")/data

for run in $(seq "$runs"); do
  start_sampled "$qez" "$data" 0.02
  sleep 2
  DISPLAY=$display xdotool search --sync --name '^qez$' windowfocus --sync key space
  sleep 0.5; DISPLAY=$display xdotool key 1
  sleep 3
  rss=$(awk '/^VmRSS/ { print $2 }' "/proc/$qez_pid/status")
  stop_sampled
  # After the choice's key (read 49): the zoom's tones, up to the menu's first
  # wait for a key.
  read -r first last < <(awk '
    / read 49$/ { chosen = 1; next }
    chosen && / tone [0-9]+$/ && !first { first = $1 }
    chosen && first && / tone off$/ { last = $1 }
    chosen && / mouse show$| read / { exit }
    END { print first, last }' "$work/trace.txt") || true
  if [ -z "${first:-}" ] || [ -z "${last:-}" ]; then
    echo "run $run: no zoom in the trace (without sound it has no tones)"; continue
  fi
  awk -v a="$first" -v b="$last" -v hz="$hz" -v rss="$rss" '
    $1 <= a { t0 = $2; m0 = $1 } $1 >= b && !done { t1 = $2; m1 = $1; done = 1 }
    END { printf "zoom: %d ms in the window; %.1f%% of one core over %d ms around it; resident %.1f MB\n",
          b - a, 100 * (t1 - t0) / hz / ((m1 - m0) / 1000), m1 - m0, rss / 1024 }' "$work/ticks.txt"
done
