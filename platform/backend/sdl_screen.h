// The 640x480 screen in a window's own surface, with SDL's software
// blitters: the colour numbers go through SDL's 8-bit surface with the
// sixteen colours, are scaled into the window with the black bars around
// them, and only the rectangle that changed is handed to the display.
//
// On a machine without a GPU this is what costs least: SDL's renderers there
// are software OpenGL or a software renderer into this same surface, and
// either one hands the whole window over at every present (see
// docs/measurements.md).
//
// Threads: the main flow only.
#pragma once

#include <cstdint>
#include <string>

struct SDL_Window;

namespace sdl_screen {

// Before the window is made: its surface is one of the window system's own
// (shared memory), never a texture of an accelerated renderer.
void ChooseSurface();
// The surfaces for `window`; false with SDL's reason.
bool Open(SDL_Window* window, std::string& error);
// Shows the framebuffer: what changed since the last present (everything, the
// bars too, with whole_frame). False, with nothing handed over, when nothing
// changed and not whole_frame.
bool Present(bool whole_frame);
// The same up to the window's surface, without handing it to the display.
void Draw(bool whole_frame);
// The window's surface in its pixels, as window points are given.
void OutputSize(int& w, int& h);
// A pixel of the window's surface as 0xRRGGBB (tests); 0 outside it.
uint32_t PixelAt(int x, int y);
void Close();

}  // namespace sdl_screen
