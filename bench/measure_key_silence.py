#!/usr/bin/env python3
"""Time from a key press to the title tune falling silent, in the window.

  xvfb-run -a -s "-noreset -screen 0 1280x1024x24" python3 bench/measure_key_silence.py build/qez 6

-noreset: each run's program starts just as the last one left, and an X
server that resets then turns it away.

Needs pulseaudio (with parec) and xdotool. The script starts its own PulseAudio
server with a null sink, which consumes sound at the pace of the real clock as
a sound card would, and records that sink's monitor with parec: what leaves
the program's audio device, including the sound server's own buffering.

Each run starts the program on the title screen, lets the tune play, presses a
key with xdotool at a different moment of the tune and stops the recording
0.4 s later. The last captured sample was heard at the moment the recording
was stopped, which places every earlier sample on the wall clock; the silence
is the last sample above 1% of full scale. Both ends of the measurement lean
late (xdotool's own start-up, the monitor's latency), so the figures are upper
bounds.
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time

qez = os.path.abspath(sys.argv[1])
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
work = tempfile.mkdtemp()
runtime = os.path.join(work, 'xdg')
os.mkdir(runtime, 0o700)
env = dict(os.environ, SDL_AUDIODRIVER='pulseaudio', XDG_RUNTIME_DIR=runtime)
subprocess.run(['pulseaudio', '-n', '--daemonize=yes', '--exit-idle-time=-1',
                '-L', 'module-null-sink sink_name=null', '-L', 'module-native-protocol-unix'],
               env=env, check=True)
for _ in range(50):
    if subprocess.run(['pactl', 'info'], env=env, stdout=subprocess.DEVNULL,
                      stderr=subprocess.DEVNULL).returncode == 0:
        break
    time.sleep(0.1)
os.chdir(work)
figures = []
try:
    for run in range(runs):
        program = subprocess.Popen([qez], env=env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        time.sleep(1.0)
        record = subprocess.Popen(['parec', '-d', 'null.monitor', '--format=s16le',
                                   '--rate=44100', '--channels=1', '--latency-msec=2', '--raw'],
                                  env=env, stdout=open('rec.raw', 'wb'))
        # The recorder can take a second or more to start on a busy machine:
        # the key waits until it has recorded a good part of a second.
        started = time.monotonic()
        while (not os.path.exists('rec.raw') or os.path.getsize('rec.raw') < 44100) and \
                time.monotonic() - started < 10:
            time.sleep(0.05)
        time.sleep(0.5 + 0.137 * run)
        key_sent = time.monotonic()
        subprocess.run(['xdotool', 'key', 'x'], env=env)
        time.sleep(0.4)
        record.terminate()
        record.wait()
        stopped = time.monotonic()
        subprocess.run(['xdotool', 'key', '3'], env=env)
        time.sleep(0.3)
        subprocess.run(['xdotool', 'key', 'Escape'], env=env)
        program.wait(timeout=10)
        raw = open('rec.raw', 'rb').read()
        samples = struct.unpack('<%dh' % (len(raw) // 2), raw[:len(raw) // 2 * 2])
        last = max(i for i, s in enumerate(samples) if abs(s) > 327)
        silent = stopped - (len(samples) - last) / 44100.0
        figures.append((silent - key_sent) * 1000)
        print('run %d: silent %.1f ms after the key was sent' % (run, figures[-1]))
finally:
    subprocess.run(['pulseaudio', '--kill'], env=env)
    shutil.rmtree(work, ignore_errors=True)
figures.sort()
print('%d runs: %.1f to %.1f ms, median %.1f ms' % (
    len(figures), figures[0], figures[-1], figures[len(figures) // 2]))
