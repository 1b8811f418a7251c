#!/usr/bin/env bash
# The window on a bare X server (Xvfb, no window manager): full screen covers
# the whole display, so the picture is shown whole and centred; --scale never
# asks for more than the display holds; a machine without a sound device gets
# one line saying so.
set -euo pipefail
bin=$2
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "$*" >&2
  exit 1
}
for tool in Xvfb xwininfo; do
  command -v "$tool" >/dev/null || fail "$tool is missing (tools/setup.sh installs it)"
done

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=:$(head -n1 "$work/display")

# window_of ARGS...: starts qez in the window with ARGS, with no sound device,
# and prints its window's geometry (WxH+X+Y) once it is shown.
window_of() {
  local name=$1
  shift
  mkdir -p "$work/$name"
  # Leak reports of the sanitizer builds at the end would be lines of their own.
  (cd "$work/$name" && SDL_AUDIODRIVER=none HOME="$work/$name" ASAN_OPTIONS=detect_leaks=0 \
    exec "$bin/qez" --data-dir "$bin/data" "$@" >out.txt 2>err.txt) &
  pids+=($!)
  local geometry=''
  for _ in $(seq 100); do
    geometry=$(xwininfo -root -tree 2>/dev/null | awk '/"qez": \("qez"/ { print $(NF-1) }' | head -n1)
    [ -n "$geometry" ] && break
    sleep 0.1
  done
  [ -n "$geometry" ] || fail "$name: no window; $(cat "$work/$name/err.txt")"
  sleep 0.5
  # The end a session gives its programs at logout, which even the child-proof
  # mode obeys.
  kill "${pids[-1]}"
  for _ in $(seq 50); do
    kill -0 "${pids[-1]}" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "${pids[-1]}" 2>/dev/null; then
    kill -9 "${pids[-1]}"
    fail "$name: SIGTERM did not end the program"
  fi
  echo "$geometry"
}

geometry=$(window_of kiosk --kiosk)
[ "$geometry" = "1024x768+0+0" ] || fail "full screen without a window manager is $geometry"
[ "$(grep -c '^qez: .*without sound' "$work/kiosk/err.txt")" -eq 1 ] &&
  [ "$(grep -c '^qez: ' "$work/kiosk/err.txt")" -eq 1 ] ||
  fail "not one line about the sound: $(cat "$work/kiosk/err.txt")"

geometry=$(window_of scaled --scale 3)
[ "${geometry%%+*}" = "640x480" ] || fail "--scale 3 on 1024x768 gave $geometry"
grep -q -- '--scale 3 does not fit' "$work/scaled/err.txt" ||
  fail "--scale 3: not said: $(cat "$work/scaled/err.txt")"
echo "window checks passed"
