#!/usr/bin/env python3
"""Time from a key press to the title tune falling silent, in the window.

Run under a virtual X server, with SDL's dummy audio device consuming the
output in real time and --audio-out recording what the audio callback renders:

  xvfb-run -a -s "-screen 0 1280x1024x24" python3 bench/measure_key_silence.py build/qez 5

Each run starts the program on the title screen, presses a key with xdotool at
a different moment of the tune, then leaves through the choice screen and the
menu. The key's time is the trace time at which the program read it (the poll
that ends the tune); the silence is the last sample above 1% of full scale in
the recorded output, whose sample clock the window backend keeps in step with
the program's clock.
"""
import os
import struct
import subprocess
import sys
import tempfile
import time

qez = os.path.abspath(sys.argv[1])
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
env = dict(os.environ, SDL_AUDIODRIVER='dummy')
work = tempfile.mkdtemp()
os.chdir(work)
for run in range(runs):
    launch = time.monotonic()
    p = subprocess.Popen([qez, '--trace', 'trace.txt', '--audio-out', 'out.wav'], env=env,
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(2.0 + 0.137 * run)
    sent = (time.monotonic() - launch) * 1000
    subprocess.run(['xdotool', 'key', 'x'])
    time.sleep(0.5)
    subprocess.run(['xdotool', 'key', '3'])
    time.sleep(1.0)
    subprocess.run(['xdotool', 'key', 'Escape'])
    p.wait(timeout=10)
    seen = next(int(line.split()[0]) for line in open('trace.txt') if ' read 120' in line)
    raw = open('out.wav', 'rb').read()[44:]
    samples = struct.unpack('<%dh' % (len(raw) // 2), raw[:len(raw) // 2 * 2])
    last = max(i for i in range(int((seen - 100) * 44.1), int((seen + 400) * 44.1))
               if abs(samples[i]) > 327)
    silent = last / 44.1
    print('run %d: key sent about %.0f ms after launch, read at %d ms, output silent at %.1f ms: '
          '%.1f ms after the key was read' % (run, sent, seen, silent, silent - seen))
