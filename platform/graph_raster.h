// Inside the graphics layer: the framebuffer, the drawing state and the
// pixel steps that graph.cpp and the files of its rasterisers (graph_lines,
// graph_ellipses, graph_polygons, graph_text, graph_images) share. Nothing
// outside platform/graph*.cpp includes it; callers have graph.h.
//
// Every helper here clips to the screen itself, so a rasteriser may hand it
// any coordinates; none of them marks the framebuffer changed (Touch does).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/graph.h"

namespace raster {

constexpr int kWidth = kScreenWidth;
constexpr int kHeight = kScreenHeight;
constexpr int kMaxPolyPoints = 1501;
constexpr int kMaxTextSize = 10;

// A framebuffer of its own, not a member of the state: a write that strays
// past it lands in a sanitizer's red zone instead of silently in the settings.
extern uint8_t fb[kWidth * kHeight];

struct GraphState {
  // Counted when asked for, not per call: a store per drawing call is cheaper
  // than an increment that waits for the call before.
  uint64_t generation = 1;
  bool touched = false;
  uint8_t colour = White;
  FillSettingsType fill{SolidFill, White};
  uint8_t user_fill[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  LineSettingsType line{SolidLn, 0xFFFF, NormWidth};
  TextSettingsType text{DefaultFont, HorizDir, 1, LeftText, TopText};
  int16_t result = grOk;
  // The fill as colour numbers, a row of 8 pixels for each of the 8 rows of
  // the pattern; solid_fill >= 0 when every pixel has that colour.
  uint8_t fill_pixels[8][8] = {};
  int solid_fill = White;
};
extern GraphState g;

inline void Touch() {
  g.touched = true;
}

// The line pattern and pen in force.
uint16_t LinePattern();
inline bool ThickLines() {
  return g.line.thickness == ThickWidth;
}

inline bool OnScreen(int64_t x, int64_t y) {
  return static_cast<uint64_t>(x) < static_cast<uint64_t>(kWidth) &&
         static_cast<uint64_t>(y) < static_cast<uint64_t>(kHeight);
}

inline void Plot(int64_t x, int64_t y, uint8_t colour) {
  if (OnScreen(x, y)) fb[y * kWidth + x] = colour;
}

// A thick pen is a plus of five pixels, three wide across any stroke.
inline void PlotPen(int64_t x, int64_t y, uint8_t colour, bool thick) {
  Plot(x, y, colour);
  if (!thick) return;
  Plot(x - 1, y, colour);
  Plot(x + 1, y, colour);
  Plot(x, y - 1, colour);
  Plot(x, y + 1, colour);
}

// Division rounding down, for b > 0.
inline int64_t FloorDiv(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}

// One row of the fill, x0..x1 inclusive, clipped.
inline void FillSpan(int64_t y, int64_t x0, int64_t x1) {
  if (y < 0 || y >= kHeight) return;
  x0 = std::max<int64_t>(x0, 0);
  x1 = std::min<int64_t>(x1, kWidth - 1);
  if (x0 > x1) return;
  uint8_t* row = fb + y * kWidth;
  if (g.solid_fill >= 0) {
    std::memset(row + x0, g.solid_fill, static_cast<size_t>(x1 - x0 + 1));
    return;
  }
  const uint8_t* pixels = g.fill_pixels[y & 7];
  int64_t x = x0;
  for (; x <= x1 && (x & 7) != 0; ++x) row[x] = pixels[x & 7];
  for (; x + 7 <= x1; x += 8) std::memcpy(row + x, pixels, 8);
  for (; x <= x1; ++x) row[x] = pixels[x & 7];
}

// A line of any pattern and pen, clipped (graph_lines.cpp); StyledLine with
// the settings in force.
void DrawLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint16_t pattern, bool thick,
              uint8_t colour);
void StyledLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2);

}  // namespace raster
