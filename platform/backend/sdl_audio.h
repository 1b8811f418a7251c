// The audio device both SDL backends (the window and the page) open for the
// audio engine: 16-bit mono at the engine's rate, the engine rendering every
// buffer in SDL's callback, on SDL's audio thread (in a page, between the
// program's waits).
#pragma once

#include <SDL2/SDL.h>

namespace sdl_audio {

// Opens the default output device with buffers of `frames` samples, no
// changes of format allowed (SDL converts), paused. 0 when none opens; else
// `have_frames` is the buffer size SDL chose. `after_render`, when given, is
// called in the callback after each buffer the engine rendered.
SDL_AudioDeviceID OpenEngineDevice(int frames, int& have_frames, void (*after_render)() = nullptr);

}  // namespace sdl_audio
