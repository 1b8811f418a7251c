# Shared by the checks and the measuring scripts: a virtual X server of their
# own.
# Usage: source tools/xvfb.sh; qez_start_xvfb LOGFILE [SCREEN]
# Starts Xvfb (SCREEN, default 1920x1080x24; no TCP) on a display number the
# server picks itself, so servers that start at the same moment, or ones
# killed earlier that left their files behind, never share or block one.
# -noreset: a server that resets when its last client leaves turns away
# whoever connects meanwhile, so a program starting just as a probe like
# xwininfo left would find no display.
# Waits until a client can really connect, starts a second server if the
# first never answers, and sets `display` and `xvfb_pid`. Exits with the
# server's log when neither comes up.
qez_start_xvfb() {
  local log=$1 screen=${2:-1920x1080x24} number attempt
  number=$(mktemp)
  for attempt in 1 2; do
    : >"$number"
    Xvfb -displayfd 3 -noreset -screen 0 "$screen" -nolisten tcp 3>"$number" >"$log" 2>&1 &
    xvfb_pid=$!
    display=
    # The number ends with a newline once the server is ready; a loaded
    # machine may take many seconds to get there.
    for _ in $(seq 300); do
      if [ "$(wc -l <"$number")" -ge 1 ]; then
        display=:$(head -n1 "$number")
        break
      fi
      kill -0 "$xvfb_pid" 2>/dev/null || break
      sleep 0.1
    done
    if [ -n "$display" ]; then
      for _ in $(seq 100); do
        if DISPLAY=$display xwininfo -root >/dev/null 2>&1; then
          rm -f "$number"
          return 0
        fi
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.1
      done
    fi
    echo "Xvfb ${display:-(no display yet)} did not answer (attempt $attempt): $(cat "$log")" >&2
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  done
  rm -f "$number"
  echo "no virtual X server could be started" >&2
  exit 1
}
