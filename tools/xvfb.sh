# Shared by the checks and the measuring scripts: a virtual X server of their
# own.
# Usage: source tools/xvfb.sh; qez_start_xvfb LOGFILE [SCREEN]
# Starts Xvfb (SCREEN, default 1920x1080x24; no TCP) on a display number the
# server picks itself, so servers that start at the same moment, or ones
# killed earlier that left their files behind, never share or block one.
# -noreset: a server that resets when its last client leaves turns away
# whoever connects meanwhile, so a program starting just as a probe like
# xwininfo left would find no display.
# Waits until a client can really connect and sets `display` and `xvfb_pid`.
# Exits with the server's log when it does not come up.
qez_start_xvfb() {
  local log=$1 screen=${2:-1920x1080x24} number
  number=$(mktemp)
  Xvfb -displayfd 3 -noreset -screen 0 "$screen" -nolisten tcp 3>"$number" >"$log" 2>&1 &
  xvfb_pid=$!
  display=
  # The number ends with a newline once the server is ready; a loaded machine
  # may take many seconds to get there.
  for _ in $(seq 300); do
    if [ "$(wc -l <"$number")" -ge 1 ]; then
      display=:$(head -n1 "$number")
      break
    fi
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  rm -f "$number"
  if [ -n "$display" ]; then
    for _ in $(seq 100); do
      qez_x_answers && return 0
      kill -0 "$xvfb_pid" 2>/dev/null || break
      sleep 0.1
    done
  fi
  echo "Xvfb ${display:-(no display yet)} did not answer: $(cat "$log")" >&2
  kill "$xvfb_pid" 2>/dev/null || true
  exit 1
}
# qez_x_answers: whether a client can connect to the server on `display`.
qez_x_answers() {
  DISPLAY=$display xwininfo -root >/dev/null 2>&1
}
