// The standard glyphs of codes 0..127 of the 8x8 font, compiled at build time
// from data/glyphs_standard.txt: 8 bytes a glyph, top row first, bit 7 the
// leftmost pixel.
#pragma once

#include <cstdint>

extern const uint8_t kStandardGlyphs[128 * 8];
