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
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>

#include "platform/graph_glyphs.h"
#include "platform/machine.h"

namespace {

constexpr int kWidth = kScreenWidth;
constexpr int kHeight = kScreenHeight;
constexpr int kMaxPolyPoints = 1501;
constexpr int kMaxTextSize = 10;
constexpr uint32_t kImageHeaderBytes = 4;
constexpr uint32_t kMaxImageSide = 0xFFFF;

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

// A framebuffer of its own, not a member of the state: a write that strays
// past it lands in a sanitizer's red zone instead of silently in the settings.
alignas(64) uint8_t fb[kWidth * kHeight];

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
GraphState g;

void Touch() {
  g.touched = true;
}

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

uint16_t LinePattern() {
  return g.line.linestyle == UserBitLn ? g.line.upattern : kLinePatterns[g.line.linestyle];
}
bool ThickLines() {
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
int64_t FloorDiv(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}

// One row of the fill, x0..x1 inclusive, clipped.
void FillSpan(int64_t y, int64_t x0, int64_t x1) {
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

// ---------------------------------------------------------------------------
// Angles

struct Direction {
  double x, y;  // y up, as the angles count
};

Direction DirectionOf(int degrees) {
  static const auto table = [] {
    struct Table {
      Direction d[360];
    } t{};
    for (int a = 0; a < 360; ++a) {
      const double rad = a * (3.14159265358979323846 / 180.0);
      t.d[a] = {std::cos(rad), std::sin(rad)};
    }
    // Exact quarter turns, so a sector edge along an axis takes in the pixels
    // on that axis and no others.
    t.d[0] = {1, 0};
    t.d[90] = {0, 1};
    t.d[180] = {-1, 0};
    t.d[270] = {0, -1};
    return t;
  }();
  return table.d[((degrees % 360) + 360) % 360];
}

// The part of the turn a pair of angle words covers: counter-clockwise from
// start by sweep degrees. Angles are 16-bit words reduced modulo 360; with
// start <= end as passed the sweep is end - start and an end above 360 carries
// on past 0; with start > end the sector is the one between end and start,
// which is how the dial hands are passed, (422, 418) being a 4-degree spoke.
struct Sweep {
  int start = 0;
  int degrees = 0;
  bool full = false;
  Direction s{}, e{};

  Sweep(uint16_t start_angle, uint16_t end_angle) {
    if (start_angle <= end_angle) {
      const int d = end_angle - start_angle;
      full = d >= 360;
      start = start_angle % 360;
      degrees = full ? 360 : d;
    } else {
      start = end_angle % 360;
      degrees = ((start_angle % 360) - start + 360) % 360;
    }
    s = DirectionOf(start);
    e = DirectionOf(start + degrees);
  }

  int end() const { return (start + degrees) % 360; }

  // Whether the direction (qx, qy) (y up) lies in the sector, edges included.
  bool Contains(double qx, double qy) const {
    if (full || (qx == 0 && qy == 0)) return true;
    const double tol = 1e-9 * (std::fabs(qx) + std::fabs(qy));
    if (degrees <= 180) {
      if (s.x * qy - s.y * qx < -tol || qx * e.y - qy * e.x < -tol) return false;
      return degrees != 0 || s.x * qx + s.y * qy >= 0;
    }
    // Wider than a half turn: everything but the open sector from end to start.
    return !(e.x * qy - e.y * qx > tol && qx * s.y - qy * s.x > tol);
  }
};

// Whole-pixel x range where a*x + b >= -tol (closed) or > tol (open).
struct Range {
  int64_t lo, hi;
};
constexpr int64_t kFar = int64_t{1} << 40;

Range HalfLine(double a, double b, double tol, bool open) {
  const double limit = open ? tol : -tol;  // a*x + b must pass limit
  if (a == 0) return (open ? b > limit : b >= limit) ? Range{-kFar, kFar} : Range{1, 0};
  const double t = std::clamp((limit - b) / a, -1e12, 1e12);
  if (a > 0) {
    const double lo = open ? std::floor(t) + 1 : std::ceil(t);
    return {static_cast<int64_t>(lo), kFar};
  }
  const double hi = open ? std::ceil(t) - 1 : std::floor(t);
  return {-kFar, static_cast<int64_t>(hi)};
}

Range Meet(Range a, Range b) {
  return {std::max(a.lo, b.lo), std::min(a.hi, b.hi)};
}

// ---------------------------------------------------------------------------
// Ellipses, rasterised by rows: on row k from the centre the ellipse is
// HalfWidth(k) wide on each side; the outline on that row runs from there out
// to where the row nearer the centre ends, so every outline is 8-connected.
// A circle takes that rule only where its outline is flatter than the
// diagonal and the same rule turned a quarter where it is steeper, so it is
// the same under every reflection and under swapping the axes.

// The outline's pixels on one row, as offsets from the centre on each side,
// and how far out the shape reaches on that row.
struct RowShape {
  int64_t run0_lo, run0_hi, run1_lo, run1_hi;  // empty when lo > hi
  int64_t extent;
};

// Rows are asked for in order, each needing its own and its neighbour's
// values, so the last few are kept.
class EllipseRows {
 public:
  EllipseRows(int64_t rx, int64_t ry) : rx_(rx), ry_(ry) {}

  RowShape Row(int64_t k) {
    if (ry_ == 0) return {0, rx_, 1, 0, rx_};  // flat: one line through the centre
    const int64_t inner = HalfWidth(k);
    const int64_t outer = k == 0 ? inner : std::max(inner, HalfWidth(k - 1) - 1);
    if (rx_ != ry_) return {inner, outer, 1, 0, inner};
    // Flat part: the row's own run, up to the diagonal. Steep part: the
    // columns whose run, by the same rule, takes in this row.
    const int64_t first = FirstAtMost(k);
    const int64_t steep_lo = std::max(first, k + 1);
    const int64_t steep_hi = std::min(std::max(FirstAtMost(k - 1) - 1, first), rx_);
    const int64_t flat_hi = std::min(outer, k);
    int64_t extent = inner <= flat_hi ? flat_hi : -1;
    if (steep_lo <= steep_hi) extent = std::max(extent, steep_hi);
    return {inner, flat_hi, steep_lo, steep_hi, std::max<int64_t>(extent, 0)};
  }

 private:
  struct Memo {
    int64_t key = INT64_MIN, value = 0;
  };

  // floor(rx * sqrt(1 - (k/ry)^2) + 0.5); for a circle in exact integers:
  // the largest w with w * (w - 1) < r^2 - k^2.
  int64_t HalfWidth(int64_t k) {
    Memo& m = width_[k & 3];
    if (m.key == k) return m.value;
    m.key = k;
    if (k >= ry_) return m.value = 0;
    if (rx_ != ry_) {
      const double t = std::sqrt(static_cast<double>(ry_ - k) * static_cast<double>(ry_ + k));
      return m.value = static_cast<int64_t>(
                 std::floor(static_cast<double>(rx_) * t / static_cast<double>(ry_) + 0.5));
    }
    const int64_t d = ry_ * ry_ - k * k;
    int64_t w = static_cast<int64_t>(std::sqrt(static_cast<double>(d)) + 0.5);
    while (w > 0 && w * (w - 1) >= d) --w;
    while ((w + 1) * w < d) ++w;
    return m.value = w;
  }

  // For a circle, the first offset whose half-width is at most t: the least c
  // with c^2 >= r^2 - t^2 - t. None: r + 1.
  int64_t FirstAtMost(int64_t t) {
    Memo& m = first_[t & 3];
    if (m.key == t) return m.value;
    m.key = t;
    if (t < 0) return m.value = ry_ + 1;
    const int64_t x = ry_ * ry_ - t * t - t;
    if (x <= 0) return m.value = 0;
    int64_t c = static_cast<int64_t>(std::sqrt(static_cast<double>(x)));
    while (c * c < x) ++c;
    while (c > 0 && (c - 1) * (c - 1) >= x) --c;
    return m.value = c;
  }

  int64_t rx_, ry_;
  Memo width_[4], first_[4];
};

// Calls visit(y, dy_up, shape) for every row of the ellipse that is on the
// screen or, for a thick pen, next to it.
template <class Visit>
void ForEllipseRows(int64_t cy, int64_t rx, int64_t ry, int64_t margin, Visit visit) {
  const int64_t top = std::max<int64_t>(cy - ry, -margin);
  const int64_t bottom = std::min<int64_t>(cy + ry, kHeight - 1 + margin);
  EllipseRows rows(rx, ry);
  for (int64_t y = top; y <= bottom; ++y) visit(y, cy - y, rows.Row(y > cy ? y - cy : cy - y));
}

// The outline, or the part of it a sweep covers; arc angles are those of the
// ellipse's parameter, so on a circle they are plain angles.
void DrawEllipseOutline(int64_t cx, int64_t cy, int64_t rx, int64_t ry, const Sweep& sweep,
                        uint8_t colour, bool thick) {
  const double qx_scale = rx > 0 && ry > 0 ? static_cast<double>(ry) : 1.0;
  const double qy_scale = rx > 0 && ry > 0 ? static_cast<double>(rx) : 1.0;
  const int64_t margin = thick ? 1 : 0;
  auto run = [&](int64_t y, int64_t dy_up, int64_t a, int64_t b) {
    a = std::max<int64_t>(a, -margin);
    b = std::min<int64_t>(b, kWidth - 1 + margin);
    if (sweep.full && !thick) {  // the rows visited are on the screen
      uint8_t* const row = fb + y * kWidth;
      for (int64_t x = a; x <= b; ++x) row[x] = colour;
      return;
    }
    for (int64_t x = a; x <= b; ++x)
      if (sweep.Contains(static_cast<double>(x - cx) * qx_scale,
                         static_cast<double>(dy_up) * qy_scale))
        PlotPen(x, y, colour, thick);
  };
  ForEllipseRows(cy, rx, ry, margin, [&](int64_t y, int64_t dy_up, const RowShape& row) {
    // Both sides of each run, each clipped to the columns that can show; a
    // run through the centre is drawn once.
    for (auto [lo, hi] : {std::pair{row.run0_lo, row.run0_hi}, {row.run1_lo, row.run1_hi}}) {
      if (lo > hi) continue;
      run(y, dy_up, cx + lo, cx + hi);
      run(y, dy_up, cx - hi, cx - std::max<int64_t>(lo, 1));
    }
  });
}

void FillEllipseArea(int64_t cx, int64_t cy, int64_t rx, int64_t ry) {
  ForEllipseRows(cy, rx, ry, 0, [&](int64_t y, int64_t, const RowShape& row) {
    FillSpan(y, cx - row.extent, cx + row.extent);
  });
}

// The sector of a circle, row by row: the disc's span on the row cut by the
// sector's two edges, which on one row are two half-lines.
void FillSector(int64_t cx, int64_t cy, int64_t r, const Sweep& sweep) {
  if (sweep.full) return FillEllipseArea(cx, cy, r, r);
  const Direction s = sweep.s, e = sweep.e;
  ForEllipseRows(cy, r, r, 0, [&](int64_t y, int64_t dy_up, const RowShape& row) {
    const int64_t half = row.extent;
    const double v = static_cast<double>(dy_up);
    const double tol = 1e-9 * (static_cast<double>(r) + std::fabs(v));
    const Range disc{-half, half};
    if (sweep.degrees <= 180) {
      // cross(s, q) >= 0 and cross(q, e) >= 0, q = (x, v)
      Range in = Meet(HalfLine(-s.y, s.x * v, tol, false), HalfLine(e.y, -e.x * v, tol, false));
      if (sweep.degrees == 0) in = Meet(in, HalfLine(s.x, s.y * v, tol, false));
      in = Meet(in, disc);
      if (in.lo <= in.hi) FillSpan(y, cx + in.lo, cx + in.hi);
      return;
    }
    // Everything on the disc's span but the open sector from e round to s.
    const Range out = Meet(HalfLine(-e.y, e.x * v, tol, true), HalfLine(s.y, -s.x * v, tol, true));
    if (out.lo > out.hi || out.hi < disc.lo || out.lo > disc.hi) {
      FillSpan(y, cx + disc.lo, cx + disc.hi);
      return;
    }
    if (disc.lo < out.lo) FillSpan(y, cx + disc.lo, cx + out.lo - 1);
    if (out.hi < disc.hi) FillSpan(y, cx + out.hi + 1, cx + disc.hi);
  });
}

// Where the arc of the circle of radius r meets the angle.
void ArcPoint(int64_t cx, int64_t cy, int64_t r, int degrees, int64_t& x, int64_t& y) {
  const Direction d = DirectionOf(degrees);
  x = cx + static_cast<int64_t>(std::llround(static_cast<double>(r) * d.x));
  y = cy - static_cast<int64_t>(std::llround(static_cast<double>(r) * d.y));
}

// ---------------------------------------------------------------------------
// Polygons: even-odd scanline fill sampling pixel centres, each crossing an
// exact fraction so that the same polygon always fills the same pixels. The
// edges are walked row by row: each keeps its crossing as a whole part and a
// remainder, so a row costs no division and the crossings stay in order but
// where edges cross.

struct PolygonEdge {
  int first, last;         // the rows it crosses (its lower end is not one of them)
  int64_t den;             // its height, > 0
  int64_t q, r;            // the crossing on the current row: q + r / den, 0 <= r < den
  int64_t step_q, step_r;  // the change from one row to the next, the same way
};

bool CrossesBefore(const PolygonEdge& a, const PolygonEdge& b) {
  return a.q != b.q ? a.q < b.q : a.r * b.den < b.r * a.den;
}

void FillPolygonArea(int n, const PointType* p) {
  static PolygonEdge edges[kMaxPolyPoints];
  static PolygonEdge* active[kMaxPolyPoints];
  int count = 0;
  for (int i = 0; i < n; ++i) {
    PointType a = p[i], b = p[i + 1 == n ? 0 : i + 1];
    if (a.y == b.y) continue;
    if (a.y > b.y) std::swap(a, b);
    // Rows a.y .. b.y - 1, half-open so that each vertex is counted once.
    const int first = std::max<int>(a.y, 0), last = std::min<int>(b.y - 1, kHeight - 1);
    if (first > last) continue;
    PolygonEdge& e = edges[count++];
    e.first = first;
    e.last = last;
    e.den = b.y - a.y;
    const int64_t dx = b.x - a.x;
    const int64_t num = int64_t{a.x} * e.den + int64_t{first - a.y} * dx;
    e.q = FloorDiv(num, e.den);
    e.r = num - e.q * e.den;
    e.step_q = FloorDiv(dx, e.den);
    e.step_r = dx - e.step_q * e.den;
  }
  if (count == 0) return;
  std::sort(edges, edges + count,
            [](const PolygonEdge& l, const PolygonEdge& r) { return l.first < r.first; });
  int next = 0, live = 0;
  for (int y = edges[0].first; y < kHeight && (next < count || live > 0); ++y) {
    while (next < count && edges[next].first == y) active[live++] = &edges[next++];
    // In order of their crossings: mostly in order already from the row above.
    for (int i = 1; i < live; ++i)
      for (int j = i; j > 0 && CrossesBefore(*active[j], *active[j - 1]); --j)
        std::swap(active[j], active[j - 1]);
    for (int i = 0; i + 1 < live; i += 2) {
      const PolygonEdge& l = *active[i];
      const PolygonEdge& r = *active[i + 1];
      const int64_t x0 = l.q + (l.r != 0);  // the first centre at or right of the crossing
      if (x0 <= r.q) FillSpan(y, x0, r.q);
    }
    int kept = 0;
    for (int i = 0; i < live; ++i) {
      PolygonEdge* e = active[i];
      if (e->last == y) continue;
      e->q += e->step_q;
      e->r += e->step_r;
      if (e->r >= e->den) e->r -= e->den, ++e->q;
      active[kept++] = e;
    }
    live = kept;
  }
}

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

// ---------------------------------------------------------------------------
// Circles, ellipses, sectors (a negative radius draws nothing)

void Circle(int x, int y, int radius) {
  Touch();
  if (radius < 0) return;
  DrawEllipseOutline(x, y, radius, radius, Sweep(0, 360), g.colour, ThickLines());
}

void Ellipse(int x, int y, uint16_t start_angle, uint16_t end_angle, int x_radius, int y_radius) {
  Touch();
  if (x_radius < 0 || y_radius < 0) return;
  DrawEllipseOutline(x, y, x_radius, y_radius, Sweep(start_angle, end_angle), g.colour,
                     ThickLines());
}

void FillEllipse(int x, int y, int x_radius, int y_radius) {
  Touch();
  if (x_radius < 0 || y_radius < 0) return;
  FillEllipseArea(x, y, x_radius, y_radius);
  DrawEllipseOutline(x, y, x_radius, y_radius, Sweep(0, 360), g.colour, ThickLines());
}

void PieSlice(int x, int y, uint16_t start_angle, uint16_t end_angle, int radius) {
  Touch();
  if (radius < 0) return;
  const Sweep sweep(start_angle, end_angle);
  FillSector(x, y, radius, sweep);
  const bool thick = ThickLines();
  DrawEllipseOutline(x, y, radius, radius, sweep, g.colour, thick);
  if (sweep.full) return;
  int64_t ax, ay;
  ArcPoint(x, y, radius, sweep.start, ax, ay);
  DrawLine(x, y, ax, ay, 0xFFFF, thick, g.colour);
  ArcPoint(x, y, radius, sweep.end(), ax, ay);
  DrawLine(x, y, ax, ay, 0xFFFF, thick, g.colour);
}

// ---------------------------------------------------------------------------
// Polygons

void FillPoly(int num_points, const PointType* points) {
  Touch();
  if (num_points <= 0 || points == nullptr) return;
  if (num_points > kMaxPolyPoints) {
    g.result = grNoScanMem;
    return;
  }
  if (num_points >= 3) FillPolygonArea(num_points, points);
  for (int i = 0; i < num_points; ++i) {
    const PointType a = points[i], b = points[i + 1 == num_points ? 0 : i + 1];
    StyledLine(a.x, a.y, b.x, b.y);
    if (num_points == 2) break;  // one side only: the way back is the same line
  }
}

// ---------------------------------------------------------------------------
// Images: a 4-byte header (width, height, 16 bits each, low byte first) and
// then the pixels row by row, one colour number a byte.

namespace {

bool ImageSides(int x1, int y1, int x2, int y2, uint32_t& w, uint32_t& h) {
  const int64_t dw = static_cast<int64_t>(x2) - x1, dh = static_cast<int64_t>(y2) - y1;
  const int64_t width = (dw < 0 ? -dw : dw) + 1, height = (dh < 0 ? -dh : dh) + 1;
  if (width > kMaxImageSide || height > kMaxImageSide) return false;
  w = static_cast<uint32_t>(width);
  h = static_cast<uint32_t>(height);
  return true;
}

// One row of PutImage, eight pixels at a time; colours stay within 0..15
// whatever the buffer holds.
template <uint16_t kMode>
uint64_t Combine(uint64_t screen, uint64_t image) {
  constexpr uint64_t kLow = 0x0F0F0F0F0F0F0F0F;
  switch (kMode) {
    case CopyPut:
      return image & kLow;
    case XorPut:
      return (screen ^ image) & kLow;
    case OrPut:
      return (screen | image) & kLow;
    case AndPut:
      return screen & image & kLow;
    default:
      return ~image & kLow;
  }
}

template <uint16_t kMode>
void CombineRow(uint8_t* dst, const uint8_t* src, size_t count) {
  size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    uint64_t screen, image;
    std::memcpy(&screen, dst + i, 8);
    std::memcpy(&image, src + i, 8);
    screen = Combine<kMode>(screen, image);
    std::memcpy(dst + i, &screen, 8);
  }
  for (; i < count; ++i) dst[i] = static_cast<uint8_t>(Combine<kMode>(dst[i], src[i]));
}

}  // namespace

// A rectangle too large to describe in the header has no size: 0 and an error.
uint32_t ImageSize(int x1, int y1, int x2, int y2) {
  uint32_t w, h;
  if (!ImageSides(x1, y1, x2, y2, w, h)) {
    g.result = grError;
    return 0;
  }
  return kImageHeaderBytes + w * h;
}

// Pixels of the rectangle that lie off the screen are stored as colour 0.
void GetImage(int x1, int y1, int x2, int y2, void* buffer) {
  uint32_t w, h;
  if (buffer == nullptr || !ImageSides(x1, y1, x2, y2, w, h)) {
    g.result = grError;
    return;
  }
  const int64_t left = std::min(x1, x2), top = std::min(y1, y2);
  uint8_t* out = static_cast<uint8_t*>(buffer);
  out[0] = static_cast<uint8_t>(w);
  out[1] = static_cast<uint8_t>(w >> 8);
  out[2] = static_cast<uint8_t>(h);
  out[3] = static_cast<uint8_t>(h >> 8);
  uint8_t* pixels = out + kImageHeaderBytes;
  const int64_t vx0 = std::max<int64_t>(left, 0), vx1 = std::min<int64_t>(left + w - 1, kWidth - 1);
  for (uint32_t r = 0; r < h; ++r) {
    uint8_t* row = pixels + static_cast<size_t>(r) * w;
    const int64_t y = top + r;
    if (y < 0 || y >= kHeight || vx0 > vx1) {
      std::memset(row, 0, w);
      continue;
    }
    std::memset(row, 0, static_cast<size_t>(vx0 - left));
    std::memcpy(row + (vx0 - left), fb + y * kWidth + vx0, static_cast<size_t>(vx1 - vx0 + 1));
    std::memset(row + (vx1 - left + 1), 0, static_cast<size_t>(left + w - 1 - vx1));
  }
}

void PutImage(int x, int y, const void* buffer, uint16_t mode) {
  if (buffer == nullptr || mode > NotPut) {
    g.result = grError;
    return;
  }
  Touch();
  const uint8_t* in = static_cast<const uint8_t*>(buffer);
  const int64_t w = in[0] | (in[1] << 8), h = in[2] | (in[3] << 8);
  const uint8_t* pixels = in + kImageHeaderBytes;
  const int64_t x0 = std::max<int64_t>(x, 0),
                x1 = std::min<int64_t>(int64_t{x} + w - 1, kWidth - 1);
  const int64_t y0 = std::max<int64_t>(y, 0),
                y1 = std::min<int64_t>(int64_t{y} + h - 1, kHeight - 1);
  if (x0 > x1) return;
  const size_t count = static_cast<size_t>(x1 - x0 + 1);
  for (int64_t sy = y0; sy <= y1; ++sy) {
    const uint8_t* src = pixels + (sy - y) * w + (x0 - x);
    uint8_t* dst = fb + sy * kWidth + x0;
    switch (mode) {
      case CopyPut:
        CombineRow<CopyPut>(dst, src, count);
        break;
      case XorPut:
        CombineRow<XorPut>(dst, src, count);
        break;
      case OrPut:
        CombineRow<OrPut>(dst, src, count);
        break;
      case AndPut:
        CombineRow<AndPut>(dst, src, count);
        break;
      default:
        CombineRow<NotPut>(dst, src, count);
        break;
    }
  }
}
