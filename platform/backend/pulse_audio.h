// The engine's sound straight to the desktop's sound server (PulseAudio, or
// PipeWire through its PulseAudio service), where there is one. SDL's device
// on such a server hands over each buffer in the small pieces the server asks
// for: over a thousand thread switches a second whatever it plays, which cost
// about as much as synthesizing the FM chip. This stream is asked for a block
// at a time, with half the switches.
//
// Threads: every function here is called from the main flow. The engine
// renders on libpulse's own thread, inside that thread's lock, which Lock
// takes. `on_lost` is called on libpulse's thread; it must only wake the main
// flow (the stream is already marked lost by then).
//
// Built without libpulse, Open always fails and the window uses SDL's device.
#pragma once

#include <string>

namespace pulse_audio {

// Connects to the server, if one runs (none is started), and opens a stream
// of 16-bit mono at the engine's rate, corked, rendering nothing yet. The
// engine renders at most block_frames at a time, so the main flow's stamps
// one block ahead fall in frames not yet rendered. False, with the reason,
// when no stream could be had.
bool Open(int block_frames, void (*on_lost)(), std::string& why);
bool IsOpen();
// From here on the engine renders what the server asks for.
void Start();

// The render lock: nothing renders between Lock and Unlock. Held for long
// (a still screen), the stream runs dry and libpulse's thread sleeps on the
// lock: commands given meanwhile would not leave before Unlock either.
void Lock();
void Unlock();

// The server went away or refused the stream; the engine is no longer rendered.
bool Lost();

// Ends the stream at once, dropping what the server has not played, and
// disconnects. Safe when not open.
void Close();

}  // namespace pulse_audio
