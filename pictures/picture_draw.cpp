// The picture interpreter: the records of a loaded block onto the screen.
#include "pictures/picture_draw.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <string_view>

#include "host/trace.h"
#include "platform/graph.h"
#include "platform/heap.h"

namespace {

struct SavedGraphSettings {
  uint16_t colour;
  FillPatternType user_fill;
  FillSettingsType fill;
  TextSettingsType text;
  LineSettingsType line;
};

// Polygons are collected here rather than on the heap, so drawing allocates
// nothing per record.
PointType PointBuffer[kPointBufferSize];

// Everything one call works with. Positions are file offsets: block offset - 4.
struct Drawing {
  const uint8_t* stream;
  uint32_t length;
  int16_t origin_x, origin_y;
  int16_t scale_num, scale_den;
  int16_t scale_x_num;  // ScaleNum * StretchX, wrapped to 16 bits
  double angle;
  double cos_angle, sin_angle;
};

void SetOutcome(int16_t status, int16_t detail) {
  Pictures.PictureStatus = status;
  Pictures.PictureDetail = detail;
}

int16_t Wrap16(int64_t v) {
  return static_cast<int16_t>(static_cast<uint16_t>(v & 0xFFFF));
}

// Quotient of exact integers, an exact half going toward zero ([v]) or away
// from it (<v>).
int64_t DivideHalfToZero(int64_t num, int64_t den, bool half_away) {
  if (den < 0) num = -num, den = -den;
  int64_t q = num / den;
  int64_t twice_rest = 2 * std::llabs(num % den);
  if (twice_rest > den || (half_away && twice_rest == den)) q += num < 0 ? -1 : 1;
  return q;
}

// [v] of a real.
int64_t RoundHalfToZero(double v) {
  if (!std::isfinite(v)) return 0;
  v = std::fmod(v, 65536.0);  // only the low 16 bits of a position matter
  double t = std::trunc(v);
  if (std::fabs(v - t) > 0.5) t += v < 0 ? -1 : 1;
  return static_cast<int64_t>(t);
}

// <v> of a real well inside the int range, as std::round gives it but
// without a library call: the ellipse sweeps take one a point.
int RoundHalfAway(double v) {
  const int t = static_cast<int>(v);  // toward zero
  const double rest = v - t;
  return rest >= 0.5 ? t + 1 : rest <= -0.5 ? t - 1 : t;
}

int Pair100(const Drawing& d, uint32_t at) {
  return d.stream[at] + 100 * d.stream[at + 1];
}

bool Has(const Drawing& d, uint32_t at, uint32_t bytes) {
  return at <= d.length && bytes <= d.length - at;
}

PointType TransformPoint(const Drawing& d, uint32_t at) {
  int64_t x = Pair100(d, at), y = Pair100(d, at + 2);
  if (d.angle == 0) {
    return {Wrap16(d.origin_x + DivideHalfToZero(x * d.scale_x_num, d.scale_den, false)),
            Wrap16(d.origin_y + DivideHalfToZero(y * d.scale_num, d.scale_den, false))};
  }
  double xs = static_cast<double>(x) * d.scale_x_num / d.scale_den;
  double ys = static_cast<double>(y) * d.scale_num / d.scale_den;
  return {Wrap16(d.origin_x + RoundHalfToZero(xs * d.cos_angle - ys * d.sin_angle)),
          Wrap16(d.origin_y + RoundHalfToZero(xs * d.sin_angle + ys * d.cos_angle))};
}

// Radii and semi-axes: ScaleY on both axes, never mirrored.
int16_t ScaleLength(const Drawing& d, uint32_t at) {
  return Wrap16(
      DivideHalfToZero(static_cast<int64_t>(Pair100(d, at)) * d.scale_num, d.scale_den, true));
}

SavedGraphSettings* SaveGraphSettings() {
  void* memory = HeapAlloc(sizeof(SavedGraphSettings));
  if (!memory) {
    SetOutcome(Picture_Out_Of_Memory, -1);
    return nullptr;
  }
  auto* saved = new (memory) SavedGraphSettings{};
  saved->colour = GetColor();
  GetFillPattern(saved->user_fill);
  GetFillSettings(saved->fill);
  GetTextSettings(saved->text);
  GetLineSettings(saved->line);
  return saved;
}

// False (with status 7) when a graphics call reported an error.
bool GraphOk() {
  int16_t result = GraphResult();
  if (result == grOk) return true;
  SetOutcome(Graph_Error, result);
  return false;
}

void RestoreGraphSettings(SavedGraphSettings* saved) {
  const SavedGraphSettings& s = *saved;
  SetLineStyle(static_cast<uint16_t>(s.line.linestyle), s.line.upattern,
               static_cast<uint16_t>(s.line.thickness));
  if (GraphOk()) {
    SetTextJustify(static_cast<uint16_t>(s.text.horiz), static_cast<uint16_t>(s.text.vert));
    if (GraphOk()) {
      SetTextStyle(static_cast<uint16_t>(s.text.font), static_cast<uint16_t>(s.text.direction),
                   static_cast<uint16_t>(s.text.charsize));
      if (GraphOk()) {
        SetFillPattern(s.user_fill, static_cast<uint16_t>(s.fill.color));
        if (GraphOk()) {
          SetFillStyle(static_cast<uint16_t>(s.fill.pattern), static_cast<uint16_t>(s.fill.color));
          if (GraphOk()) SetColor(s.colour);
        }
      }
    }
  }
  saved->~SavedGraphSettings();
  HeapFree(saved, sizeof(SavedGraphSettings));
}

struct EllipseDots {
  int16_t cx, cy;
  uint8_t colour;
  double c, s;
  bool rotated;
};

// Inline in the sweeps, so the next point's division and square root can start
// while this one's pixels are plotted.
inline void PlotFourPoints(const EllipseDots& e, int dx, int dy) {
  const int us[4] = {dx, -dx, -dx, dx};
  const int vs[4] = {dy, dy, -dy, -dy};
  for (int i = 0; i < 4; ++i) {
    if (!e.rotated) {
      // With c = 1 and s = 0 the rounded terms are u and v exactly; a point
      // off the screen would draw nothing, so it is not handed on at all.
      const int16_t x = Wrap16(e.cx + us[i]), y = Wrap16(e.cy + vs[i]);
      if (x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight) PutPixel(x, y, e.colour);
      continue;
    }
    double u = us[i], v = vs[i];
    PutPixel(Wrap16(e.cx + RoundHalfToZero(u * e.c - v * e.s)),
             Wrap16(e.cy + RoundHalfToZero(u * e.s + v * e.c)), e.colour);
  }
}

// A stretch of offsets from an ellipse's centre, ends included.
struct OffsetRange {
  int lo, hi;
};

// The offsets d in 0..limit for which centre + d or centre - d, wrapped to 16
// bits as every screen position is, lies in 0..extent-1, as stretches sorted
// and apart. An unrotated outline puts nothing on the screen at any other
// offset of its sweep.
constexpr int kMaxOffsetRanges = 6;
int VisibleOffsets(int centre, int limit, int extent, OffsetRange out[kMaxOffsetRanges]) {
  OffsetRange found[kMaxOffsetRanges];
  int n = 0;
  for (int wrap : {-65536, 0, 65536}) {
    found[n++] = {wrap - centre, wrap + extent - 1 - centre};  // centre + d
    found[n++] = {centre - wrap - extent + 1, centre - wrap};  // centre - d
  }
  for (OffsetRange& r : found) r = {std::max(r.lo, 0), std::min(r.hi, limit)};
  std::sort(found, found + n, [](OffsetRange a, OffsetRange b) { return a.lo < b.lo; });
  int count = 0;
  for (const OffsetRange& r : found) {
    if (r.lo > r.hi) continue;
    if (count > 0 && r.lo <= out[count - 1].hi + 1)
      out[count - 1].hi = std::max(out[count - 1].hi, r.hi);
    else
      out[count++] = r;
  }
  return count;
}

void DrawEllipseOutline(int16_t cx, int16_t cy, int16_t rx, int16_t ry, uint8_t colour,
                        double angle) {
  EllipseDots e{cx, cy, colour, std::cos(angle), std::sin(angle), angle != 0};
  if (rx == 0) rx = 1;
  if (ry == 0) ry = 1;
  auto sweep_x = [&](int dx) {
    double f = static_cast<double>(dx) / rx;
    PlotFourPoints(e, dx, RoundHalfAway(ry * std::sqrt(1 - f * f)));
  };
  auto sweep_y = [&](int dy) {
    double f = static_cast<double>(dy) / ry;
    PlotFourPoints(e, RoundHalfAway(rx * std::sqrt(1 - f * f)), dy);
  };
  if (e.rotated) {
    for (int dx = 0; dx <= rx; ++dx) sweep_x(dx);
    for (int dy = 0; dy <= ry; ++dy) sweep_y(dy);
    return;
  }
  // Unrotated, each sweep visits only the offsets whose points can show: a
  // picture full of the largest ellipses would otherwise plot millions of
  // points off the screen and hold it still for seconds.
  OffsetRange ranges[kMaxOffsetRanges];
  for (int i = 0, n = VisibleOffsets(cx, rx, kScreenWidth, ranges); i < n; ++i)
    for (int dx = ranges[i].lo; dx <= ranges[i].hi; ++dx) sweep_x(dx);
  for (int i = 0, n = VisibleOffsets(cy, ry, kScreenHeight, ranges); i < n; ++i)
    for (int dy = ranges[i].lo; dy <= ranges[i].hi; ++dy) sweep_y(dy);
}

// Each record reader starts at the record's first byte and leaves p after the
// record; false ends the drawing with the status already set.
bool DrawPolyline(const Drawing& d, uint32_t& p) {
  if (!Has(d, p + 3, 4)) return SetOutcome(Picture_Data_Bad, kDetailStreamEnds), false;
  PointType current = TransformPoint(d, p + 3);
  uint32_t at = p + kPolylineHeadBytes;
  for (;;) {
    if (!Has(d, at, 1)) return SetOutcome(Picture_Data_Bad, kDetailStreamEnds), false;
    if (d.stream[at] == EndMark) break;
    if (at > kLastPolylinePoint) return SetOutcome(Picture_Data_Bad, kDetailPolylineTooLong), false;
    if (!Has(d, at, 4)) return SetOutcome(Picture_Data_Bad, kDetailStreamEnds), false;
    PointType next = TransformPoint(d, at);
    Line(current.x, current.y, next.x, next.y);
    current = next;
    at += 4;
  }
  p = at + 1;
  return true;
}

bool DrawCircle(const Drawing& d, uint32_t& p) {
  if (!Has(d, p, kCircleRecordBytes)) return SetOutcome(Picture_Data_Bad, kDetailStreamEnds), false;
  PointType centre = TransformPoint(d, p + 3);
  Circle(centre.x, centre.y, ScaleLength(d, p + 7));
  p += kCircleRecordBytes;
  return true;
}

bool DrawFilledPolygon(const Drawing& d, uint32_t& p) {
  uint32_t at = p + kPolygonHeadBytes;
  int k = 0;
  for (;;) {
    if (!Has(d, at, 1)) return SetOutcome(Picture_Data_Bad, kDetailStreamEnds), false;
    if (d.stream[at] == EndMark) break;
    if (k > kPointBufferSize - 1) return SetOutcome(Picture_Data_Bad, kDetailTooManyPoints), false;
    if (!Has(d, at, 4)) return SetOutcome(Picture_Data_Bad, kDetailStreamEnds), false;
    PointBuffer[k++] = TransformPoint(d, at);
    at += 4;
  }
  FillPoly(k, PointBuffer);
  if (!GraphOk()) return false;
  p = at + 1;
  return true;
}

bool DrawFilledCircle(const Drawing& d, uint32_t& p) {
  if (!Has(d, p, kFilledCircleRecordBytes))
    return SetOutcome(Picture_Data_Bad, kDetailStreamEnds), false;
  PointType centre = TransformPoint(d, p + 5);
  int16_t r = ScaleLength(d, p + 9);
  FillEllipse(centre.x, centre.y, r, r);
  p += kFilledCircleRecordBytes;
  return true;
}

bool DrawEllipse(const Drawing& d, uint32_t& p) {
  if (!Has(d, p, kEllipseRecordBytes))
    return SetOutcome(Picture_Data_Bad, kDetailStreamEnds), false;
  PointType centre = TransformPoint(d, p + 3);
  DrawEllipseOutline(centre.x, centre.y, ScaleLength(d, p + 7), ScaleLength(d, p + 9),
                     d.stream[p + 2], d.angle);
  p += kEllipseRecordBytes;
  return true;
}

bool DrawText(const Drawing& d, uint32_t& p) {
  if (!Has(d, p, kTextHeadBytes)) return SetOutcome(Picture_Data_Bad, kDetailStreamEnds), false;
  uint8_t anchor = d.stream[p + 2], direction = d.stream[p + 5];
  SetTextStyle(d.stream[p + 4], direction, d.stream[p + 3]);
  if (!GraphOk()) return false;
  SetColor(d.stream[p + 6]);
  if (direction == HorizDir && anchor == 1) SetTextJustify(LeftText, TopText);
  if (direction == HorizDir && anchor == 0) SetTextJustify(RightText, TopText);
  if (direction == VertDir && anchor == 1) SetTextJustify(CenterText, BottomText);
  if (direction == VertDir && anchor == 0) SetTextJustify(CenterText, TopText);
  if (!GraphOk()) return false;
  char text[kTextMaxBytes];
  uint32_t at = p + kTextHeadBytes;
  int taken = 0;
  for (;;) {
    if (!Has(d, at, 1)) return SetOutcome(Picture_Data_Bad, kDetailStreamEnds), false;
    if (d.stream[at] == EndMark || taken == kTextMaxBytes) break;
    text[taken++] = static_cast<char>(d.stream[at++]);
  }
  if (d.stream[at] != EndMark) return SetOutcome(Picture_Data_Bad, kDetailTextTooLong), false;
  OutTextXY(Wrap16(d.origin_x + Pair100(d, p + 7)), Wrap16(d.origin_y + Pair100(d, p + 9)),
            std::string_view(text, static_cast<size_t>(taken)));
  p = at + 1;
  return true;
}

// Steps 5.1 to 5.5 until the end mark or a failure.
void DrawRecords(const Drawing& d) {
  uint32_t p = 0;
  for (;;) {
    if (!Has(d, p, 1)) return SetOutcome(Picture_Data_Bad, kDetailStreamEnds);
    if (d.stream[p] == EndMark) return SetOutcome(Picture_Ok, 0);
    if (d.stream[p] != RecordStart) return SetOutcome(Picture_Data_Bad, kDetailNoRecordStart);
    if (!Has(d, p, 3)) return SetOutcome(Picture_Data_Bad, kDetailStreamEnds);
    uint8_t kind = d.stream[p + 1];
    SetColor(d.stream[p + 2]);
    if (kind == FilledPolygonRecord || kind == FilledCircleRecord) {
      if (!Has(d, p, 5)) return SetOutcome(Picture_Data_Bad, kDetailStreamEnds);
      SetFillStyle(d.stream[p + 4], d.stream[p + 3]);
    }
    if (!GraphOk()) return;
    bool drawn = false;
    switch (kind) {
      case PolylineRecord:
        drawn = DrawPolyline(d, p);
        break;
      case CircleRecord:
        drawn = DrawCircle(d, p);
        break;
      case FilledPolygonRecord:
        drawn = DrawFilledPolygon(d, p);
        break;
      case FilledCircleRecord:
        drawn = DrawFilledCircle(d, p);
        break;
      case EllipseRecord:
        drawn = DrawEllipse(d, p);
        break;
      case TextRecord:
        drawn = DrawText(d, p);
        break;
      default:
        SetOutcome(Picture_Data_Bad, kDetailBadKind);
        break;
    }
    if (!drawn) return;
  }
}

void DrawPictureUntraced(PictureHandle handle, int16_t origin_x, int16_t origin_y,
                         int16_t scale_num, int16_t scale_den, int16_t stretch_x, double angle) {
  if (scale_den == 0) return SetOutcome(Wrong_Divide_Parameter, -1);
  SavedGraphSettings* saved = SaveGraphSettings();
  if (!saved) return;
  if (!PictureHeaderValid(handle)) {
    SetOutcome(Picture_Not_Initialized, -1);
  } else {
    Drawing d{};
    d.stream = handle + 4;
    d.length = PictureLength(handle);
    d.origin_x = origin_x;
    d.origin_y = origin_y;
    d.scale_num = scale_num;
    d.scale_den = scale_den;
    d.scale_x_num = Wrap16(static_cast<int32_t>(scale_num) * stretch_x);
    d.angle = angle;
    d.cos_angle = std::cos(angle);
    d.sin_angle = std::sin(angle);
    DrawRecords(d);
  }
  RestoreGraphSettings(saved);
}

}  // namespace

void DrawPicture(PictureHandle handle, int16_t origin_x, int16_t origin_y, int16_t scale_num,
                 int16_t scale_den, int16_t stretch_x, double angle) {
  DrawPictureUntraced(handle, origin_x, origin_y, scale_num, scale_den, stretch_x, angle);
  trace::Event("picture draw %d %d", Pictures.PictureStatus, Pictures.PictureDetail);
}
