// Colour numbers of the framebuffer to 32-bit ARGB pixels for the window's
// texture. Pure, so the colours can be checked without a window.
#pragma once

#include <cstdint>

namespace sdl_pixels {
// out[i] := 0xFF000000 | kPalette[in[i] & 15] for i in 0..count-1.
void ToArgb(const uint8_t* in, int count, uint32_t* out);
}  // namespace sdl_pixels
