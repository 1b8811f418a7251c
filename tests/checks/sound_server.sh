#!/usr/bin/env bash
# The window's sound on a desktop sound server of its own (PulseAudio with a
# null sink, in a private runtime folder): the title's tune reaches the server
# through the program's own stream, a still screen costs nothing, SIGTERM ends the
# program at once (nothing is drained), and a server that goes away leaves the
# program running silently, saying so once.
set -euo pipefail
bin=$2
source "$(dirname "${BASH_SOURCE[0]}")/programs.bash"
# ./test installs the server where no other sound server is installed.
for tool in pulseaudio pactl parec; do
  command -v "$tool" >/dev/null || {
    echo "skipped: $tool is not installed"
    exit 77
  }
done
if ! ldd "$bin/qez" | grep -q libpulse; then
  echo "skipped: qez is built without libpulse"
  exit 77
fi

start_x_server

export XDG_RUNTIME_DIR=$work/xdg
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset PULSE_SERVER SDL_AUDIODRIVER
start_server() {
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
    -L 'module-null-sink sink_name=null' -L module-native-protocol-unix \
    >"$work/pulse.log" 2>&1 &
  pids+=($!)
  server=$!
  for _ in $(seq 100); do
    pactl info >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  fail "the sound server did not start: $(cat "$work/pulse.log")"
}
start_server

run=$work/run
mkdir -p "$run"
# start N: qez on the title, its output in out.N and err.N; sets `qez`.
start() {
  (cd "$run" && HOME="$run" ASAN_OPTIONS=detect_leaks=0 \
    exec "$bin/qez" --data-dir "$bin/data" >"out.$1" 2>"err.$1") &
  pids+=($!)
  qez=$!
}
stream() {
  pactl list sink-inputs 2>/dev/null | grep -A40 '^Sink Input' || true
}
# Up to 5 s for a stream of the program's own on the server.
expect_stream() {
  for _ in $(seq 50); do
    stream | grep -q 'media.role = "game"' && return 0
    sleep 0.1
  done
  fail "no stream of the program's own on the server: $(stream) $(cat "$run/err.$1")"
}

start 1
expect_stream 1

# What the null sink plays once the tune has begun: a good part of a second.
sleep 2
parec -d null.monitor --format=s16le --rate=44100 --channels=1 >"$work/tune.raw" &
pids+=($!)
recorder=$!
sleep 1.5
kill "$recorder"
wait "$recorder" 2>/dev/null || true
loud=$(od -An -v -td2 -w2 "$work/tune.raw" | awk '$1 > 327 || $1 < -327 { n++ } END { print n + 0 }')
[ "$loud" -gt 4410 ] || fail "the tune did not reach the server ($loud loud samples)"

# The title gives way to the voice choice, a still screen: once the tune has
# died away nothing wakes the program, the stream's thread included.
xdotool search --sync --name '^qez$' windowfocus --sync key space
sleep 1.5
ticks() { awk '{ print $14 + $15 }' "/proc/$qez/stat"; }
before=$(ticks)
sleep 3
spent=$(($(ticks) - before))
[ "$spent" -le 3 ] || fail "the still screen took $spent clock ticks in 3 s"

# A server that goes away: the program goes on and says so once.
kill "$server"
wait "$server" 2>/dev/null || true
xdotool search --name '^qez$' windowfocus key 2 || true
sleep 1
kill -0 "$qez" 2>/dev/null || fail "the program ended with the server: $(cat "$run/err.1")"
for _ in $(seq 30); do
  grep -q 'went away' "$run/err.1" && break
  sleep 0.1
done
[ "$(grep -c '^qez: ' "$run/err.1")" -eq 1 ] && grep -q 'went away' "$run/err.1" ||
  fail "not one line about the lost sound: $(cat "$run/err.1")"

# SIGTERM ends it at once, also with its stream open: closing the stream does
# not wait for the server.
end_with_sigterm "$qez" 20 "within 2 s, the server gone"
start_server
start 2
expect_stream 2
end_with_sigterm "$qez" 20 "within 2 s, the stream open"
[ ! -s "$run/err.2" ] || fail "the second run complained: $(cat "$run/err.2")"
echo "sound server: the tune reached it ($loud loud samples in 1.5 s), a still screen took $spent ticks in 3 s, lost and closed cleanly"
