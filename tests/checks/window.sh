#!/usr/bin/env bash
# The window on a bare X server (Xvfb, no window manager): full screen covers
# the whole display, so the picture is shown whole and centred, also after
# F11 back and forth; the child-proof mode stays in full screen and opens the
# settings for a key held three seconds; --scale never asks for more than the
# display holds; a machine without a sound device gets one line saying so;
# SIGHUP ends it as SIGTERM does.
# Needs: Xvfb xwininfo xdotool
set -euo pipefail
bin=$2
source "$(dirname "${BASH_SOURCE[0]}")/programs.bash"
start_x_server 1024x768x24
# x_server: what a failure should also tell about the X server.
x_server() {
  if qez_x_answers; then
    echo "the X server $display answers"
  else
    echo "the X server $display does not answer: $(cat "$work/xvfb.log")"
  fi
}

run=''
# start NAME ARGS...: qez in the window with ARGS and no sound device, in a
# folder of its own, tracing into trace.txt there (line by line, as events
# happen): the check waits for the program's events, never for a time.
start() {
  run=$work/$1
  shift
  mkdir -p "$run"
  # Leak reports of the sanitizer builds at the end would be lines of their own.
  (cd "$run" && SDL_AUDIODRIVER=none HOME="$run" ASAN_OPTIONS=detect_leaks=0 \
    exec "$bin/qez" --data-dir "$bin/data" --trace trace.txt "$@" >out.txt 2>err.txt) &
  pids+=($!)
}
# stop: the end a session gives its programs at logout, which even the
# child-proof mode obeys.
stop() {
  end_with_sigterm "${pids[-1]}" 50
}
# expect WHAT GEOMETRY: waits up to 5 s for the window to be WxH+X+Y.
expect() {
  local now=''
  for _ in $(seq 50); do
    now=$(xwininfo -root -tree 2>/dev/null | awk '/"qez": \("qez"/ { print $(NF-1) }' | head -n1)
    [ "$now" = "$2" ] && return 0
    sleep 0.1
  done
  fail "$1: the window is '${now:-none}', not $2; $(cat "$run/err.txt"); $(x_server)"
}
# saw EVENT TENTHS [COUNT]: whether the trace holds COUNT (default 1) lines
# that are EVENT (the words after the time) within TENTHS tenths of a
# second; seen EVENT [COUNT]: the same within 10 s, failing the check when
# it does not.
saw() {
  local _ lines
  for _ in $(seq $(($2 * 2))); do
    lines=$(grep -cxE "[0-9]+ $1" "$run/trace.txt" 2>/dev/null || true)
    [ "${lines:-0}" -ge "${3:-1}" ] && return 0
    sleep 0.05
  done
  return 1
}
seen() {
  saw "$1" 100 "${2:-1}" ||
    fail "not ${2:-1} '$1' in the trace; it ends: $(tail -n 3 "$run/trace.txt" 2>/dev/null); $(cat "$run/err.txt"); $(x_server)"
}
# to_menu: past the title and the voice choice, each key once the screen
# before has taken the last. The title's key goes again should the program
# not have read it within 2 s: the choice screen ignores a second one.
to_menu() {
  seen 'input ready'
  local _
  for _ in $(seq 4); do
    xdotool key x
    saw 'read 120' 20 && break
  done
  seen 'read 120'
  xdotool key 2
  seen 'read 50'
}
# settings_left: waits up to 10 s for the settings screen to have been left
# (set.dat written): the keys before it have all been taken in.
settings_left() {
  for _ in $(seq 100); do
    [ -s "$run/set.dat" ] && return 0
    sleep 0.1
  done
  fail "$1: the settings screen was never left; $(cat "$run/err.txt")"
}

# escape_until_left WHAT: Esc, and again each second while the settings screen
# has not been left: a program slowed by a busy machine may still be opening
# it, and the menu drops a tapped Esc in the child-proof mode.
escape_until_left() {
  local _
  for _ in $(seq 10); do
    xdotool key Escape
    for _ in $(seq 10); do
      [ -s "$run/set.dat" ] && return 0
      sleep 0.1
    done
  done
  fail "$1: the settings screen was never left; $(cat "$run/err.txt")"
}

start full --fullscreen
expect "full screen without a window manager" "1024x768+0+0"
# The settings from the menu and back (an Esc typed ahead of the settings
# screen does not leave it: the key waits).
to_menu
xdotool key 0
seen 'read 48'
xdotool key Escape
settings_left "in full screen"
xdotool key F11
expect "out of full screen" "640x480+192+144"
xdotool key F11
expect "back in full screen" "1024x768+0+0"
stop
[ "$(grep -c '^qez: .*without sound' "$run/err.txt")" -eq 1 ] &&
  [ "$(grep -c '^qez: ' "$run/err.txt")" -eq 1 ] ||
  fail "not one line about the sound: $(cat "$run/err.txt")"

start kiosk --kiosk
expect "the child-proof mode" "1024x768+0+0"
# A tap of 0 does nothing; 0 held down for three seconds opens the settings.
# The menu reads the key as it goes down and then waits for the hold: the
# parent's long press is held as long as the mode asks (the input's own
# length, not a wait for the program).
to_menu
# Three toggles (F11 and Alt+Enter ask for the same one) would leave it out.
xdotool key F11 alt+Return F11 0
seen 'read 48'
xdotool keydown 0
seen 'read 48' 2
sleep 3.5
xdotool keyup 0
escape_until_left "the child-proof mode"
expect "the child-proof mode after F11 and Alt+Enter" "1024x768+0+0"
stop

start scaled --scale 3
expect "--scale 3 on 1024x768" "640x480+192+144"
grep -q -- '--scale 3 does not fit' "$run/err.txt" || fail "--scale 3: not said: $(cat "$run/err.txt")"
stop
# A closed terminal or a logout (SIGHUP) ends the program as politely as
# SIGTERM does: the change made on the settings screen is written, and the
# trace ends with its exit line.
for signal in TERM HUP; do
  start "sig$signal" --trace trace.txt
  expect "before SIG$signal" "640x480+192+144"
  to_menu
  xdotool key 0
  seen 'read 48'
  xdotool key Return
  seen 'read 13'
  kill -s "$signal" "${pids[-1]}"
  for _ in $(seq 50); do
    kill -0 "${pids[-1]}" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "${pids[-1]}" 2>/dev/null && fail "SIG$signal did not end the program"
  [ -s "$run/set.dat" ] || fail "SIG$signal on the settings screen: the change was lost"
  tail -n 1 "$run/trace.txt" | grep -q ' exit 0$' ||
    fail "SIG$signal: the trace ends '$(tail -n 1 "$run/trace.txt")', not with exit 0"
done
echo "window checks passed"
