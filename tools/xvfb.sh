# Shared by the measuring scripts: a virtual X server of their own.
# Usage: source tools/xvfb.sh; qez_start_xvfb FIRST LAST LOGFILE
# Picks the first free display number in FIRST..LAST, starts Xvfb on it
# (1920x1080, no TCP), waits until it listens, and sets `display` and
# `xvfb_pid`. Exits with a message when no display is free.
qez_start_xvfb() {
  local n
  display=
  for n in $(seq "$1" "$2"); do
    if [ ! -e /tmp/.X11-unix/X$n ] && [ ! -e /tmp/.X$n-lock ]; then display=:$n; break; fi
  done
  [ -n "$display" ] || { echo "no free X display" >&2; exit 1; }
  Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >"$3" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
}
