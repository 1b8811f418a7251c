// Circles, ellipses, arcs and pie sectors, rasterised by rows.
#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

#include "platform/graph.h"
#include "platform/graph_raster.h"

using namespace raster;

namespace {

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

}  // namespace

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
