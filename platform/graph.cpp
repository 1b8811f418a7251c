// The graphics layer: BGI-style drawing on one 640x480 framebuffer of colour
// numbers.
//
// Every shape is rasterised by rows or by steps clipped to the screen before
// the first pixel is touched, so the work of a call is bounded by what can be
// visible (a radius of two billion costs no more than one of 240) and no
// argument can move a write outside the framebuffer. Filled shapes are filled
// span by span from their own geometry, never by flooding from a seed, so a
// fill cannot escape through a gap in an outline however thin the shape.
#include "platform/graph.h"

#include <algorithm>
#include <cstring>

#include "platform/graph_raster.h"

namespace raster {

alignas(64) uint8_t fb[kWidth * kHeight];
GraphState g;

}  // namespace raster

using namespace raster;

namespace {

// Line patterns, read from bit 15 down, one bit a pixel along the line: the
// graphics library's own, so pictures drawn with them keep their look.
constexpr uint16_t kLinePatterns[4] = {
    0xFFFF,  // solid
    0xCCCC,  // dotted: two on, two off
    0xFC78,  // centre: long dash, short dash
    0xF8F8,  // dashed
};

// The graphics library's fill patterns, a byte a row from the top, bit 7 the
// leftmost pixel: a picture record names one by its number and must look as
// it was drawn. Anchored to the screen, so neighbouring fills meet seamlessly.
constexpr uint8_t kFillPatterns[UserFill][8] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // empty
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},  // solid
    {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00},  // lines
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // light slashes
    {0xE0, 0xC1, 0x83, 0x07, 0x0E, 0x1C, 0x38, 0x70},  // slashes
    {0xF0, 0x78, 0x3C, 0x1E, 0x0F, 0x87, 0xC3, 0xE1},  // backslashes
    {0xA5, 0xD2, 0x69, 0xB4, 0x5A, 0x2D, 0x96, 0x4B},  // light backslashes
    {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},  // hatch
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // cross-hatch
    {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33},  // interleave
    {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00},  // wide dots
    {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},  // close dots
};

void PrepareFill() {
  const uint8_t* bits = g.fill.pattern == UserFill ? g.user_fill : kFillPatterns[g.fill.pattern];
  const uint8_t colour = static_cast<uint8_t>(g.fill.color);
  bool all_set = true, all_clear = true;
  for (int r = 0; r < 8; ++r) {
    all_set = all_set && bits[r] == 0xFF;
    all_clear = all_clear && bits[r] == 0x00;
    for (int c = 0; c < 8; ++c) g.fill_pixels[r][c] = (bits[r] & (0x80 >> c)) ? colour : 0;
  }
  g.solid_fill = all_set ? colour : all_clear ? 0 : -1;
}

}  // namespace

namespace raster {

uint16_t LinePattern() {
  return g.line.linestyle == UserBitLn ? g.line.upattern : kLinePatterns[g.line.linestyle];
}

}  // namespace raster

// ---------------------------------------------------------------------------
// State

void InitGraph(int16_t& driver, int16_t& mode, std::string_view) {
  driver = 9;  // VGA
  mode = 2;    // 640x480, 16 colours
  const uint64_t generation = g.generation;
  g = GraphState{};
  g.generation = generation;
  PrepareFill();
  std::memset(fb, 0, sizeof fb);
  Touch();
}

void CloseGraph() {}

void ClearDevice() {
  std::memset(fb, 0, sizeof fb);
  Touch();
}

int GetMaxX() {
  return kWidth - 1;
}
int GetMaxY() {
  return kHeight - 1;
}

void SetColor(uint16_t colour) {
  g.colour = colour & 15;
}
uint16_t GetColor() {
  return g.colour;
}

void SetFillStyle(uint16_t pattern, uint16_t colour) {
  if (pattern > UserFill) {
    g.result = grError;
    return;
  }
  g.fill = {static_cast<int16_t>(pattern), static_cast<int16_t>(colour & 15)};
  PrepareFill();
}

void SetFillPattern(const FillPatternType pattern, uint16_t colour) {
  if (pattern == nullptr) {
    g.result = grError;
    return;
  }
  std::memcpy(g.user_fill, pattern, 8);
  g.fill = {UserFill, static_cast<int16_t>(colour & 15)};
  PrepareFill();
}

void GetFillPattern(FillPatternType pattern) {
  if (pattern != nullptr) std::memcpy(pattern, g.user_fill, 8);
}
void GetFillSettings(FillSettingsType& settings) {
  settings = g.fill;
}

void SetLineStyle(uint16_t style, uint16_t pattern, uint16_t thickness) {
  if (style > UserBitLn || (thickness != NormWidth && thickness != ThickWidth)) {
    g.result = grError;
    return;
  }
  g.line = {static_cast<int16_t>(style), pattern, static_cast<int16_t>(thickness)};
}
void GetLineSettings(LineSettingsType& settings) {
  settings = g.line;
}

// Only the 8x8 font exists; asking for a stroked font fails and leaves the
// style as it was. Size 0 is taken as 1 and sizes above 10 as 10: the largest
// size still fits a character on the screen more than once.
void SetTextStyle(uint16_t font, uint16_t direction, uint16_t size) {
  if (font != DefaultFont) {
    g.result = font <= 10 ? grFontNotFound : grInvalidFontNum;
    return;
  }
  if (direction > VertDir) {
    g.result = grError;
    return;
  }
  g.text.font = DefaultFont;
  g.text.direction = static_cast<int16_t>(direction);
  g.text.charsize = static_cast<int16_t>(std::clamp<int>(size, 1, kMaxTextSize));
}

void SetTextJustify(uint16_t horiz, uint16_t vert) {
  if (horiz > RightText || vert > TopText) {
    g.result = grError;
    return;
  }
  g.text.horiz = static_cast<int16_t>(horiz);
  g.text.vert = static_cast<int16_t>(vert);
}
void GetTextSettings(TextSettingsType& settings) {
  settings = g.text;
}

int16_t GraphResult() {
  const int16_t result = g.result;
  g.result = grOk;
  return result;
}

const uint8_t* Framebuffer() {
  return fb;
}
uint64_t FramebufferGeneration() {
  if (g.touched) ++g.generation;
  g.touched = false;
  return g.generation;
}
