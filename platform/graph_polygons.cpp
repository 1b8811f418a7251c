// Filled polygons: an even-odd scanline fill with exact crossings.
#include <algorithm>
#include <utility>

#include "platform/graph.h"
#include "platform/graph_raster.h"

using namespace raster;

namespace {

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

}  // namespace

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
