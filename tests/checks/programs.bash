# Shared by the checks that start programs of their own (sourced, not a check
# itself): a scratch folder `work`, the list `pids` of what was started, both
# ended and removed on exit, `fail MESSAGE`, a virtual X server and the end a
# session gives its programs.
work=$(mktemp -d)
pids=()
any_running() {
  local p
  for p in "${pids[@]}"; do kill -0 "$p" 2>/dev/null && return 0; done
  return 1
}
# A polite end first: an X server told to end removes its socket and lock,
# which one killed outright leaves behind.
cleanup() {
  local p _
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for _ in $(seq 20); do
    any_running || break
    sleep 0.05
  done
  for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "$*" >&2
  exit 1
}
# end_with_sigterm PID TENTHS [WHAT]: the end a session gives its programs at
# logout; fails unless PID has ended within TENTHS tenths of a second.
end_with_sigterm() {
  kill "$1"
  for _ in $(seq "$2"); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.1
  done
  fail "SIGTERM did not end the program${3:+ ($3)}"
}
# start_x_server [SCREEN]: a virtual X server of the check's own as DISPLAY
# (`display`; its log in $work/xvfb.log), ended with the rest.
start_x_server() {
  local tool
  for tool in Xvfb xwininfo xdotool; do
    command -v "$tool" >/dev/null || fail "$tool is missing (tools/setup.sh installs it)"
  done
  source "$(dirname "${BASH_SOURCE[0]}")/../../tools/xvfb.sh"
  qez_start_xvfb "$work/xvfb.log" "$@"
  pids+=("$xvfb_pid")
  export DISPLAY=$display
}
