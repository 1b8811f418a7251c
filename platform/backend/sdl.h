// The real backend on SDL2: a window (or full screen), keyboard, mouse and
// touch, and the audio device whose callback runs the audio engine.
#pragma once

struct Options;

namespace sdl_backend {
// Opens the window and the audio device (no audio device: the program runs
// silently). On failure to open a window prints one line on stderr and
// returns false.
bool Start(const Options& options);

// Closes the audio device, then the window, then SDL.
void Close();
}  // namespace sdl_backend
