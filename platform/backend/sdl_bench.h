// What the window's benchmarks and its tests reach past the product's
// interface (platform/backend/sdl.h): a bare window, presenting on demand,
// the window's own sleep. The program itself never calls these.
#pragma once

#include <cstdint>
#include <string>

namespace sdl_backend {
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
}  // namespace sdl_backend
