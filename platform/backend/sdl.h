// The real backend on SDL2: a window (or full screen), keyboard, mouse and
// touch, and the audio device whose callback runs the audio engine.
#pragma once

#include <cstdint>
#include <string>

struct Options;

namespace sdl_backend {
// Opens the window and the audio device (no audio device: the program runs
// silently). On failure to open a window prints one line on stderr and
// returns false.
bool Start(const Options& options);

// For the benchmark: only a window, `scale` times 640x480, no audio and no
// backend installed. False with SDL's reason when no window can be opened.
bool OpenWindowOnly(int scale, std::string& error);
// Shows the framebuffer now, whatever the pacing. `whole_frame` converts every
// row, not only the rows that changed since the last time.
void PresentNow(bool whole_frame);
// The same up to the window's surface, without handing it to the display.
void DrawFrameNow(bool whole_frame);
// How the window is drawn ("window surface on x11").
std::string RendererName();
// The backend's own wait (what WaitMs does in the window).
void SleepMs(uint32_t ms);
// Closes the audio device, then the window, then SDL.
void Close();
}  // namespace sdl_backend
