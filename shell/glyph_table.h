// The program's own glyphs of codes 128..255 of the 8x8 font: 8 bytes a glyph,
// the glyph of code c at offset 8*(c - 128), top row first, bit 7 leftmost.
#pragma once

#include <cstdint>

extern const uint8_t GlyphTable[1024];
