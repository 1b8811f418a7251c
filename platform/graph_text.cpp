// Text in the 8x8 glyphs, at sizes 1 to 10, horizontal or turned a quarter.
#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/graph.h"
#include "platform/graph_glyphs.h"
#include "platform/graph_raster.h"
#include "platform/machine.h"

using namespace raster;

namespace {

// ---------------------------------------------------------------------------
// Text

const uint8_t* GlyphOf(uint8_t code, const uint8_t* upper) {
  return code < 128 ? kStandardGlyphs + 8 * code : upper + 8 * (code - 128);
}

// One n x n block of a glyph pixel, clipped.
void Block(int64_t x, int64_t y, int64_t n, uint8_t colour) {
  const int64_t x0 = std::max<int64_t>(x, 0), x1 = std::min<int64_t>(x + n - 1, kWidth - 1);
  const int64_t y0 = std::max<int64_t>(y, 0), y1 = std::min<int64_t>(y + n - 1, kHeight - 1);
  if (x0 > x1) return;
  for (int64_t yy = y0; yy <= y1; ++yy) std::memset(fb + yy * kWidth + x0, colour, x1 - x0 + 1);
}

// A horizontal glyph wholly on the screen: each glyph row widened once into a
// byte mask, then merged into the screen eight pixels at a time (a cell is 8n
// pixels wide, so whole words always fit).
// Byte masks of glyph rows, pixel t of a word in its byte t (the words are
// read and written in the machine's own, little-endian, byte order).
static_assert(std::endian::native == std::endian::little);
struct GlyphColumns {
  // For size n, the glyph column (as a shift of its bit) of each pixel of a cell.
  uint8_t shift[kMaxTextSize + 1][8 * kMaxTextSize] = {};
  uint64_t size1[256] = {};  // a glyph row at size 1
  uint64_t size2[16] = {};   // half a glyph row at size 2
  constexpr GlyphColumns() {
    for (int n = 1; n <= kMaxTextSize; ++n)
      for (int i = 0; i < 8 * n; ++i) shift[n][i] = static_cast<uint8_t>(7 - i / n);
    for (int bits = 0; bits < 256; ++bits)
      for (int t = 0; t < 8; ++t)
        if (bits & (0x80 >> t)) size1[bits] |= uint64_t{0xFF} << (8 * t);
    for (int bits = 0; bits < 16; ++bits)
      for (int t = 0; t < 8; ++t)
        if (bits & (0x08 >> (t / 2))) size2[bits] |= uint64_t{0xFF} << (8 * t);
  }
};
constexpr GlyphColumns kGlyphColumns;

void DrawGlyphInside(const uint8_t* glyph, int64_t x, int64_t y, int64_t n, uint8_t colour) {
  const uint64_t colours = 0x0101010101010101 * colour;
  const uint8_t* shift = kGlyphColumns.shift[n];
  uint64_t mask[kMaxTextSize];
  for (int r = 0; r < 8; ++r) {
    const unsigned bits = glyph[r];
    if (bits == 0) continue;
    if (n == 1) {
      mask[0] = kGlyphColumns.size1[bits];
    } else if (n == 2) {
      mask[0] = kGlyphColumns.size2[bits >> 4];
      mask[1] = kGlyphColumns.size2[bits & 15];
    } else {
      for (int64_t w = 0; w < n; ++w) {
        uint64_t m = 0;
        for (int t = 0; t < 8; ++t)
          m |= uint64_t{(bits >> shift[8 * w + t]) & 1} * (0xFFull << (8 * t));
        mask[w] = m;
      }
    }
    for (int64_t j = 0; j < n; ++j) {
      uint8_t* row = fb + (y + r * n + j) * kWidth + x;
      for (int64_t w = 0; w < n; ++w) {
        uint64_t screen;
        std::memcpy(&screen, row + 8 * w, 8);
        screen = (screen & ~mask[w]) | (colours & mask[w]);
        std::memcpy(row + 8 * w, &screen, 8);
      }
    }
  }
}

// Draws the set pixels of a glyph into the cell whose top-left corner is
// (x, y); vertical text turns the glyph a quarter turn counter-clockwise.
void DrawGlyph(const uint8_t* glyph, int64_t x, int64_t y, int64_t n, bool vertical,
               uint8_t colour) {
  if (x >= kWidth || y >= kHeight || x + 8 * n <= 0 || y + 8 * n <= 0) return;
  if (!vertical && x >= 0 && y >= 0 && x + 8 * n <= kWidth && y + 8 * n <= kHeight)
    return DrawGlyphInside(glyph, x, y, n, colour);
  for (int r = 0; r < 8; ++r) {
    const uint8_t bits = glyph[r];
    if (bits == 0) continue;
    for (int c = 0; c < 8; ++c) {
      if (!(bits & (0x80 >> c))) continue;
      const int64_t px = vertical ? x + r * n : x + c * n;
      const int64_t py = vertical ? y + (7 - c) * n : y + r * n;
      Block(px, py, n, colour);
    }
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Text

int TextWidth(std::string_view text) {
  return static_cast<int>(text.size()) * 8 * g.text.charsize;
}
int TextHeight(std::string_view) {
  return 8 * g.text.charsize;
}

// The justification places the text's box on the screen: left/top put its
// first column/row at the point, right/bottom its last, centre its middle.
void OutTextXY(int x, int y, std::string_view text) {
  Touch();
  if (text.empty()) return;
  const int64_t n = g.text.charsize;
  const bool vertical = g.text.direction == VertDir;
  const int64_t length = static_cast<int64_t>(text.size()) * 8 * n;
  const int64_t box_w = vertical ? 8 * n : length;
  const int64_t box_h = vertical ? length : 8 * n;
  int64_t left = x, top = y;
  if (g.text.horiz == CenterText) left -= box_w / 2;
  if (g.text.horiz == RightText) left -= box_w - 1;
  if (g.text.vert == CenterText) top -= box_h / 2;
  if (g.text.vert == BottomText) top -= box_h - 1;
  const uint8_t* upper = machine::UpperFont();
  for (size_t i = 0; i < text.size(); ++i) {
    const uint8_t* glyph = GlyphOf(static_cast<uint8_t>(text[i]), upper);
    const int64_t step = static_cast<int64_t>(i) * 8 * n;
    if (vertical)  // reads bottom to top
      DrawGlyph(glyph, left, top + box_h - step - 8 * n, n, true, g.colour);
    else
      DrawGlyph(glyph, left + step, top, n, false, g.colour);
  }
}
