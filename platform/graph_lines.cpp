// Pixels, lines and rectangles: Bresenham steps clipped to the screen before
// the first pixel, and a fast path for the solid thin lines a spray draws.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/graph.h"
#include "platform/graph_raster.h"

using namespace raster;

namespace {

// ---------------------------------------------------------------------------
// Lines

// Pixel i of a line along its major axis u (0 <= i <= n, n = |du|) lies at
// minor offset floor((2*i*|dv| + n) / (2*n)): the classic Bresenham choice,
// written so that the walk can start at the first visible step directly.
template <bool kXMajor>
void WalkLine(int64_t u0, int64_t v0, int64_t su, int64_t sv, int64_t n, int64_t m,
              uint16_t pattern, bool thick, uint8_t colour) {
  constexpr int64_t kUMax = (kXMajor ? kWidth : kHeight) - 1;
  constexpr int64_t kVMax = (kXMajor ? kHeight : kWidth) - 1;
  int64_t first = 0, last = n;
  if (su > 0) {
    first = std::max(first, -u0);
    last = std::min(last, kUMax - u0);
  } else {
    first = std::max(first, u0 - kUMax);
    last = std::min(last, u0);
  }
  if (first > last) return;
  const int64_t two_n = 2 * std::max<int64_t>(n, 1);
  const __int128 start = static_cast<__int128>(2) * first * m + n;
  int64_t v = v0 + sv * static_cast<int64_t>(start / two_n);
  int64_t rem = static_cast<int64_t>(start % two_n);
  const int64_t two_m = 2 * m;
  int64_t u = u0 + su * first;
  const int64_t vlo = thick ? -1 : 0, vhi = thick ? kVMax + 1 : kVMax;
  for (int64_t i = first; i <= last; ++i) {
    if (((pattern >> (15 - (i & 15))) & 1) && v >= vlo && v <= vhi) {
      if (kXMajor) {
        Plot(u, v, colour);
        if (thick) Plot(u, v - 1, colour), Plot(u, v + 1, colour);
      } else {
        Plot(v, u, colour);
        if (thick) Plot(v - 1, u, colour), Plot(v + 1, u, colour);
      }
    }
    u += su;
    rem += two_m;
    const bool step = rem >= two_n;
    rem -= step ? two_n : 0;
    v += step ? sv : 0;
  }
}

// Reciprocals of the divisors 2*n a line on the screen can have, made at
// compile time: a division per line would cost as much as a short line.
struct Reciprocals {
  uint64_t of[2 * kWidth] = {};
  constexpr Reciprocals() {
    for (int d = 1; d < 2 * kWidth; ++d) of[d] = (uint64_t{1} << 40) / static_cast<uint64_t>(d) + 1;
  }
};
constexpr Reciprocals kReciprocals;

// count >= 1 pixels of a row from at, in a few stores whatever the count: the
// rows of a line are short, where a call to memset would cost more than the
// pixels.
inline void FillRow(uint8_t* at, int64_t count, uint8_t colour) {
  const uint64_t colours = 0x0101010101010101 * colour;
  if (count >= 8) {
    for (; count > 8; count -= 8, at += 8) std::memcpy(at, &colours, 8);
    std::memcpy(at + count - 8, &colours, 8);  // the last word overlaps the one before
  } else if (count >= 4) {
    std::memcpy(at, &colours, 4);
    std::memcpy(at + count - 4, &colours, 4);
  } else if (count >= 2) {
    std::memcpy(at, &colours, 2);
    std::memcpy(at + count - 2, &colours, 2);
  } else {
    *at = colour;
  }
}

// The common case, a solid thin line wholly on the screen, without any test
// per pixel. The minor offset of step i is the same floor((2*i*m + n) / (2*n))
// as WalkLine's: with 40 bits of the divisor's reciprocal, A_i = (2*i*m + n)
// * reciprocal holds it exactly in its bits from 40 up (on the screen
// 2*i*m + n < 2^20 and 2*n < 2^11). Only the low 40 bits are kept, moved to
// the top of a word, so the offset grows exactly when adding 2*m*reciprocal
// carries out of it; for m < n that step is below 2^40, so it never grows by
// two. The carry picks the next pixel's address, which is all the work a
// step does. One loop serves every direction, with its steps as variables: a
// spray's lines go every way in turn, and a choice among eight loops would be
// guessed wrong at each.
void SolidRun(uint8_t* p, int64_t major_step, int64_t minor_step, int64_t n, int64_t m,
              uint8_t colour) {
  const int64_t diagonal_step = major_step + minor_step;
  if (m == n) {  // the step would carry at every pixel but not fit the word
    for (int64_t i = 0; i < n; ++i, p += diagonal_step) *p = colour;
    *p = colour;
    return;
  }
  const uint64_t reciprocal = kReciprocals.of[2 * n];
  uint64_t fraction = (static_cast<uint64_t>(n) * reciprocal) << 24;
  const uint64_t increment = (static_cast<uint64_t>(2 * m) * reciprocal) << 24;
  // The last pixel is stored after the loop, so p never steps off the line.
#pragma GCC unroll 4
  for (int64_t i = 0; i < n; ++i) {
    *p = colour;
    const bool carry = __builtin_add_overflow(fraction, increment, &fraction);
    p += carry ? diagonal_step : major_step;
  }
  *p = colour;
}

// A shallow line (at least four steps along x for each along y) as the rows
// it is made of. By the same rule, the row at minor offset j begins at step
// i = ceil((2*j - 1) * n / (2*m)): one product with the reciprocal of 2*m a
// row, under the same bounds. Steeper lines gain nothing from it: their runs
// are too short to pay for the branch that ends each.
void ShallowRows(uint8_t* p, bool leftwards, int64_t row_step, int64_t n, int64_t m,
                 uint8_t colour) {
  auto row = [&](uint8_t* at, int64_t begin, int64_t end) {
    FillRow(at + (leftwards ? 1 - end : begin), end - begin, colour);
  };
  if (m == 0) return row(p, 0, n + 1);
  const uint64_t reciprocal = kReciprocals.of[2 * m];
  const uint64_t two_m = static_cast<uint64_t>(2 * m), two_n = static_cast<uint64_t>(2 * n);
  uint64_t numerator = static_cast<uint64_t>(n) + two_m - 1;  // (2j - 1) n + 2m - 1, j = 1
  int64_t begin = 0;
  for (int64_t j = 0; j < m; ++j, numerator += two_n, p += row_step) {
    const int64_t end = static_cast<int64_t>((numerator * reciprocal) >> 40);
    row(p, begin, end);
    begin = end;
  }
  row(p, begin, n + 1);
}

void SolidLineInside(int x1, int y1, int x2, int y2, uint8_t colour) {
  const int dx = x2 - x1, dy = y2 - y1;
  const int64_t adx = std::abs(dx), ady = std::abs(dy);
  uint8_t* const p = fb + y1 * kWidth + x1;
  const int64_t sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -kWidth : kWidth;
  if (adx >= 4 * ady) return ShallowRows(p, dx < 0, sy, adx, ady, colour);
  // Chosen without a branch: which axis leads is a coin toss in a spray.
  const bool x_major = adx >= ady;
  SolidRun(p, x_major ? sx : sy, x_major ? sy : sx, x_major ? adx : ady, x_major ? ady : adx,
           colour);
}

}  // namespace

namespace raster {

void DrawLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint16_t pattern, bool thick,
              uint8_t colour) {
  if (pattern == 0xFFFF && !thick && OnScreen(x1, y1) && OnScreen(x2, y2)) {
    SolidLineInside(static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2),
                    static_cast<int>(y2), colour);
    return;
  }
  const int64_t dx = x2 - x1, dy = y2 - y1;
  const int64_t sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
  const int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  if (adx >= ady)
    WalkLine<true>(x1, y1, sx, sy, adx, ady, pattern, thick, colour);
  else
    WalkLine<false>(y1, x1, sy, sx, ady, adx, pattern, thick, colour);
}

void StyledLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  DrawLine(x1, y1, x2, y2, LinePattern(), ThickLines(), g.colour);
}

}  // namespace raster

// ---------------------------------------------------------------------------
// Pixels, lines, rectangles

void PutPixel(int x, int y, uint16_t colour) {
  Plot(x, y, colour & 15);
  Touch();
}

uint16_t GetPixel(int x, int y) {
  return OnScreen(x, y) ? fb[y * kWidth + x] : 0;
}

void Line(int x1, int y1, int x2, int y2) {
  Touch();
  if (g.line.linestyle == SolidLn && g.line.thickness == NormWidth && OnScreen(x1, y1) &&
      OnScreen(x2, y2))
    return SolidLineInside(x1, y1, x2, y2, g.colour);
  StyledLine(x1, y1, x2, y2);
}

void Rectangle(int x1, int y1, int x2, int y2) {
  StyledLine(x1, y1, x2, y1);
  StyledLine(x2, y1, x2, y2);
  StyledLine(x2, y2, x1, y2);
  StyledLine(x1, y2, x1, y1);
  Touch();
}

void Bar(int x1, int y1, int x2, int y2) {
  const int64_t top = std::max(std::min(y1, y2), 0);
  const int64_t bottom = std::min(std::max(y1, y2), kHeight - 1);
  for (int64_t y = top; y <= bottom; ++y) FillSpan(y, std::min(x1, x2), std::max(x1, x2));
  Touch();
}
