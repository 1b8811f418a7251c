# Shared by the scripts that measure the program in a real window (sourced
# after `root` is set): a scratch folder `work`, a virtual X server of their
# own, and the program started in it with its processor ticks sampled, all
# ended and removed on exit. `hz`: the kernel's ticks a second.
#   start_sampled QEZ DATA_DIR SAMPLE_S: qez in $work with --trace trace.txt,
#     its ticks against milliseconds since its start in $work/ticks.txt
#     (qez_pid, sampler_pid)
#   stop_sampled: ends both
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

start_sampled() {
  local qez=$1 data=$2 every_s=$3 start
  rm -f "$work/trace.txt" "$work/ticks.txt"
  (cd "$work" && DISPLAY=$display exec "$qez" --data-dir "$data" --trace trace.txt) \
    >"$work/qez.out" 2>&1 &
  qez_pid=$!
  start=$(date +%s%N)
  (while kill -0 "$qez_pid" 2>/dev/null; do
     echo "$(( ($(date +%s%N) - start) / 1000000 )) $(awk '{print $14 + $15}' /proc/$qez_pid/stat 2>/dev/null)"
     sleep "$every_s"
   done) >"$work/ticks.txt" &
  sampler_pid=$!
}

stop_sampled() {
  kill "$qez_pid" 2>/dev/null || true
  wait "$qez_pid" 2>/dev/null || true
  kill "$sampler_pid" 2>/dev/null || true
  wait "$sampler_pid" 2>/dev/null || true
}
