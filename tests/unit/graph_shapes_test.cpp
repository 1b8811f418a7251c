// Lines, rectangles, bars, fills, circles, ellipses, sectors and polygons,
// checked pixel by pixel on the framebuffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <vector>

#include "graph_screen.h"
#include "platform/graph.h"

namespace {

using namespace graph_screen;

// The pixels a line should have, from the rule every line follows: along the
// major axis one pixel a step, the minor offset rounded from the exact line.
std::vector<std::pair<int, int>> ReferenceLine(long x1, long y1, long x2, long y2) {
  std::vector<std::pair<int, int>> out;
  const long dx = std::labs(x2 - x1), dy = std::labs(y2 - y1);
  const long sx = x2 < x1 ? -1 : 1, sy = y2 < y1 ? -1 : 1;
  const long n = std::max(dx, dy), m = std::min(dx, dy);
  for (long i = 0; i <= n; ++i) {
    const long k = n == 0 ? 0 : (2 * i * m + n) / (2 * n);
    const long x = dx >= dy ? x1 + sx * i : x1 + sx * k;
    const long y = dx >= dy ? y1 + sy * k : y1 + sy * i;
    if (x >= 0 && y >= 0 && x < kScreenWidth && y < kScreenHeight) out.emplace_back(x, y);
  }
  return out;
}

class GraphShapes : public ::testing::Test {
 protected:
  void SetUp() override { OpenScreen(); }
};

TEST_F(GraphShapes, LinesMatchTheRasterRuleAndClipExactly) {
  struct Case {
    long x1, y1, x2, y2;
  } cases[] = {
      {10, 10, 10, 10},    {10, 10, 30, 10},     {30, 50, 10, 50},     {5, 5, 5, 40},
      {0, 0, 639, 479},    {100, 100, 107, 131}, {300, 200, 250, 190}, {3, 400, 60, 380},
      {-50, 10, 700, 300}, {620, -30, 660, 470}, {-20, -20, -5, 500},  {320, 240, 2000, 250},
  };
  for (const Case& c : cases) {
    ClearDevice();
    SetColor(LightGreen);
    Line(c.x1, c.y1, c.x2, c.y2);
    const auto want = ReferenceLine(c.x1, c.y1, c.x2, c.y2);
    for (auto [x, y] : want) EXPECT_EQ(Px(x, y), LightGreen) << x << "," << y;
    EXPECT_EQ(CountNonZero(), static_cast<int>(want.size()))
        << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
  }
}

TEST_F(GraphShapes, EveryShortLineFromOnePointFollowsTheRule) {
  // The spray of the reward animation: every end point within 60 pixels,
  // which reaches every octant, slope and length of the fast path.
  SetColor(Yellow);
  for (int dy = -60; dy <= 60; ++dy)
    for (int dx = -60; dx <= 60; ++dx) {
      Line(320, 240, 320 + dx, 240 + dy);
      for (auto [x, y] : ReferenceLine(320, 240, 320 + dx, 240 + dy)) {
        ASSERT_EQ(Px(x, y), Yellow) << dx << "," << dy << " at " << x << "," << y;
        PutPixel(x, y, Black);
      }
      // Nothing else within the line's bounding box.
      for (int y = 240 + std::min(dy, 0); y <= 240 + std::max(dy, 0); ++y)
        for (int x = 320 + std::min(dx, 0); x <= 320 + std::max(dx, 0); ++x)
          ASSERT_EQ(Px(x, y), Black) << dx << "," << dy;
    }
}

TEST_F(GraphShapes, WildLineEndsDrawOnlyTheVisibleSteps) {
  Line(INT_MIN, 240, INT_MAX, 240);
  EXPECT_EQ(CountNonZero(), kScreenWidth);
  for (int x = 0; x < kScreenWidth; ++x) EXPECT_EQ(Px(x, 240), White);

  ClearDevice();
  Line(-1000000000, -1000000000, 1000000000, 1000000000);  // the main diagonal
  EXPECT_EQ(CountNonZero(), kScreenHeight);
  for (int i = 0; i < kScreenHeight; ++i) EXPECT_EQ(Px(i, i), White);

  ClearDevice();
  Line(INT_MIN, INT_MIN, INT_MIN, INT_MAX);
  Line(INT_MAX, INT_MIN, INT_MIN, INT_MAX);  // passes far from the screen's corner
  EXPECT_EQ(CountNonZero(), 0);
}

TEST_F(GraphShapes, LineStylesFollowTheirPatternsAlongTheLine) {
  // The stock styles' patterns, and a user pattern, read from bit 15 one bit a
  // step: along a horizontal line, a vertical one and a diagonal one going
  // backwards, so the pattern follows the line's own steps.
  struct Case {
    uint16_t style, user, bits;
  } cases[] = {{SolidLn, 0, 0xFFFF},  {DottedLn, 0, 0xCCCC},       {CenterLn, 0, 0xFC78},
               {DashedLn, 0, 0xF8F8}, {UserBitLn, 0xC3A5, 0xC3A5}, {UserBitLn, 0, 0}};
  struct Path {
    int x1, y1, sx, sy;
  } paths[] = {{10, 20, 1, 0}, {300, 10, 0, 1}, {200, 400, -1, -1}};
  for (const Case& c : cases) {
    SetLineStyle(c.style, c.user, NormWidth);
    ASSERT_EQ(GraphResult(), grOk);
    LineSettingsType settings;
    GetLineSettings(settings);
    EXPECT_EQ(settings.linestyle, c.style);
    for (const Path& p : paths) {
      ClearDevice();
      Line(p.x1, p.y1, p.x1 + 63 * p.sx, p.y1 + 63 * p.sy);
      for (int i = 0; i < 64; ++i)
        EXPECT_EQ(Px(p.x1 + i * p.sx, p.y1 + i * p.sy) != 0, ((c.bits >> (15 - i % 16)) & 1) != 0)
            << "style " << c.style << " step " << i;
      EXPECT_EQ(CountNonZero(), std::popcount(c.bits) * 4);
    }
  }
}

TEST_F(GraphShapes, ThickLinesAreThreePixelsAcrossTheStroke) {
  SetLineStyle(SolidLn, 0, ThickWidth);
  Line(10, 10, 40, 10);
  Line(100, 100, 100, 130);
  for (int x = 10; x <= 40; ++x)
    for (int dy = -1; dy <= 1; ++dy) EXPECT_EQ(Px(x, 10 + dy), White);
  for (int y = 100; y <= 130; ++y)
    for (int dx = -1; dx <= 1; ++dx) EXPECT_EQ(Px(100 + dx, y), White);
  EXPECT_EQ(CountNonZero(), 31 * 3 * 2);

  SetLineStyle(SolidLn, 0, 2);  // only 1 and 3 exist
  EXPECT_EQ(GraphResult(), grError);
  LineSettingsType settings;
  GetLineSettings(settings);
  EXPECT_EQ(settings.thickness, ThickWidth);
  SetLineStyle(7, 0, NormWidth);
  EXPECT_EQ(GraphResult(), grError);
}

TEST_F(GraphShapes, RectangleDrawsTheVisiblePartsOfItsSides) {
  struct Case {
    int x1, y1, x2, y2;
    int pixels;
  } cases[] = {
      {5, 5, 25, 15, 2 * 21 + 2 * 9},
      {-10, -10, 700, 100, kScreenWidth},                          // only the bottom side shows
      {5, 5, 700, 500, (kScreenWidth - 5) + (kScreenHeight - 6)},  // top and left sides
      {-21, 20, 30, 40, 2 * 31 + 19},                              // the left side is off screen
      {50, 60, 50, 60, 1},
  };
  for (const Case& c : cases) {
    ClearDevice();
    Rectangle(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(CountNonZero(), c.pixels) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    for (int x = std::max(0, std::min(c.x1, c.x2)); x <= std::min(639, std::max(c.x1, c.x2)); ++x)
      for (int y : {c.y1, c.y2})
        if (y >= 0 && y < kScreenHeight) {
          EXPECT_EQ(Px(x, y), White);
        }
  }
}

TEST_F(GraphShapes, BarFillsEdgesIncludedWithoutOutline) {
  struct Case {
    int x1, y1, x2, y2;
    Box box;
  } cases[] = {
      {10, 20, 30, 25, {10, 20, 30, 25}},
      {30, 25, 10, 20, {10, 20, 30, 25}},  // corners in any order
      {-5, -5, 3, 2, {0, 0, 3, 2}},
      {630, 470, 5000, 5000, {630, 470, 639, 479}},
      {INT_MIN, INT_MIN, INT_MAX, INT_MAX, {0, 0, 639, 479}},
      {7, 7, 7, 7, {7, 7, 7, 7}},
  };
  for (const Case& c : cases) {
    ClearDevice();
    SetColor(Yellow);
    SetFillStyle(SolidFill, Red);
    Bar(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(NonZeroBounds(), c.box);
    EXPECT_EQ(Count(Red), (c.box.x1 - c.box.x0 + 1) * (c.box.y1 - c.box.y0 + 1));
  }
  Bar(-1, -1, -1, -1);  // off screen: nothing
  EXPECT_EQ(Count(Red), 1);
}

TEST_F(GraphShapes, FillPatternsAreAnchoredToTheScreen) {
  const uint8_t user[8] = {0x81, 0x00, 0x3C, 0x00, 0xFF, 0x01, 0x80, 0x55};
  SetFillPattern(user, Cyan);
  Bar(3, 5, 50, 40);
  for (int y = 5; y <= 40; ++y)
    for (int x = 3; x <= 50; ++x)
      EXPECT_EQ(Px(x, y), (user[y & 7] & (0x80 >> (x & 7))) ? Cyan : Black) << x << "," << y;

  // The stock patterns, row by row from the top, bit 7 the leftmost pixel,
  // set pixels in the fill colour and the rest in colour 0, on a square that
  // starts off the pattern's grid: the pattern stays put on the screen.
  const uint8_t stock[UserFill][8] = {
      {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
      {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
      {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00},
      {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},
      {0xE0, 0xC1, 0x83, 0x07, 0x0E, 0x1C, 0x38, 0x70},
      {0xF0, 0x78, 0x3C, 0x1E, 0x0F, 0x87, 0xC3, 0xE1},
      {0xA5, 0xD2, 0x69, 0xB4, 0x5A, 0x2D, 0x96, 0x4B},
      {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},
      {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},
      {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33},
      {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00},
      {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},
  };
  for (uint16_t p = EmptyFill; p < UserFill; ++p) {
    ClearDevice();
    SetFillStyle(SolidFill, White);
    Bar(0, 0, 40, 40);
    SetFillStyle(p, Magenta);
    Bar(5, 3, 30, 28);
    for (int y = 0; y <= 40; ++y)
      for (int x = 0; x <= 40; ++x) {
        const bool inside = x >= 5 && x <= 30 && y >= 3 && y <= 28;
        const uint8_t want = !inside ? White : stock[p][y % 8] & (0x80 >> x % 8) ? Magenta : Black;
        ASSERT_EQ(Px(x, y), want) << "pattern " << p << " at " << x << "," << y;
      }
  }

  FillSettingsType before, after;
  GetFillSettings(before);
  SetFillStyle(13, Red);
  EXPECT_EQ(GraphResult(), grError);
  GetFillSettings(after);
  EXPECT_EQ(after.pattern, before.pattern);
  EXPECT_EQ(after.color, before.color);
  FillPatternType back;
  GetFillPattern(back);
  EXPECT_TRUE(std::equal(back, back + 8, user));
}

// Distance of the pixel centre from the circle's centre.
double Distance(int x, int y, int cx, int cy) {
  return std::hypot(x - cx, y - cy);
}

TEST_F(GraphShapes, CirclesAreTrueOutlines) {
  for (int r : {0, 1, 2, 3, 5, 10, 17, 40, 100}) {
    ClearDevice();
    const int cx = 320, cy = 240;
    Circle(cx, cy, r);
    int pixels = 0;
    for (int y = cy - r - 2; y <= cy + r + 2; ++y)
      for (int x = cx - r - 2; x <= cx + r + 2; ++x) {
        if (!Px(x, y)) continue;
        ++pixels;
        EXPECT_LT(std::fabs(Distance(x, y, cx, cy) - r), 1.0) << r << ": " << x << "," << y;
        // The same under every reflection and under swapping the axes.
        const int dx = x - cx, dy = y - cy;
        EXPECT_TRUE(Px(cx - dx, cy + dy) && Px(cx + dx, cy - dy) && Px(cx + dy, cy + dx)) << r;
      }
    EXPECT_EQ(CountNonZero(), pixels);
    for (auto [x, y] : {std::pair{cx + r, cy}, {cx - r, cy}, {cx, cy + r}, {cx, cy - r}})
      EXPECT_EQ(Px(x, y), White) << r;
    // 8-connected: every pixel has a neighbour, and the ring goes round (no
    // more pixels than a closed ring needs).
    for (int y = cy - r; y <= cy + r && r > 0; ++y)
      for (int x = cx - r; x <= cx + r; ++x) {
        if (!Px(x, y)) continue;
        int neighbours = 0;
        for (int j = -1; j <= 1; ++j)
          for (int i = -1; i <= 1; ++i) neighbours += (i || j) && Px(x + i, y + j);
        EXPECT_GE(neighbours, 2) << r << ": " << x << "," << y;
      }
    if (r >= 5) {
      EXPECT_LE(pixels, 8 * r);
    }
  }
}

TEST_F(GraphShapes, HugeRadiiDrawOnlyWhatShows) {
  Circle(320, 240, INT_MAX);
  Circle(INT_MIN, INT_MIN, INT_MAX);
  Ellipse(INT_MAX, INT_MAX, 0, 360, INT_MAX, 1000);
  EXPECT_EQ(CountNonZero(), 0);

  ClearDevice();
  Circle(-1000000, 240, 1000320);  // its rightmost point is (320, 240)
  EXPECT_EQ(Px(320, 240), White);
  EXPECT_EQ(NonZeroBounds().x1, 320);

  ClearDevice();
  SetFillStyle(SolidFill, Blue);
  FillEllipse(320, 240, INT_MAX, INT_MAX);  // covers the whole screen
  EXPECT_EQ(Count(Blue), kScreenWidth * kScreenHeight);
  ClearDevice();
  PieSlice(320, 240, 0, 90, INT_MAX);
  EXPECT_EQ(Px(400, 100), Blue);
  EXPECT_EQ(Px(639, 0), Blue);
  EXPECT_EQ(Px(100, 400), Black);
  EXPECT_EQ(Px(400, 400), Black);

  ClearDevice();
  Circle(10, 10, -5);
  FillEllipse(10, 10, -5, 3);
  PieSlice(10, 10, 0, 90, -1);
  EXPECT_EQ(CountNonZero(), 0);
}

TEST_F(GraphShapes, FillEllipseFillsInsideItsOutline) {
  struct Case {
    int rx, ry;
  } cases[] = {{30, 20}, {5, 40}, {1, 1}, {0, 10}, {25, 0}, {60, 60}};
  for (const Case& c : cases) {
    ClearDevice();
    const int cx = 200, cy = 200;
    SetColor(Yellow);
    SetFillStyle(SolidFill, Green);
    FillEllipse(cx, cy, c.rx, c.ry);
    EXPECT_EQ(NonZeroBounds(), (Box{cx - c.rx, cy - c.ry, cx + c.rx, cy + c.ry}));
    // Each row is one run: outline at both ends, fill between.
    for (int y = cy - c.ry; y <= cy + c.ry; ++y) {
      int x = cx - c.rx;
      while (!Px(x, y)) ++x;
      int right = cx + c.rx;
      while (!Px(right, y)) --right;
      EXPECT_EQ(Px(x, y), Yellow);
      EXPECT_EQ(Px(right, y), Yellow);
      for (int i = x; i <= right; ++i) EXPECT_NE(Px(i, y), Black) << c.rx << "," << c.ry;
    }
    EXPECT_EQ(Px(cx, cy), c.rx >= 1 && c.ry >= 1 ? Green : Yellow);
    if (c.rx > 10 && c.ry > 10) {
      EXPECT_NEAR(CountNonZero(), std::numbers::pi * c.rx * c.ry, 3.0 * (c.rx + c.ry));
    }
  }
}

TEST_F(GraphShapes, EllipseArcsCoverTheirAngles) {
  struct Case {
    uint16_t start, end;
    bool right, top, left, bottom;  // the four axis points
  } cases[] = {
      {0, 360, true, true, true, true},     {0, 90, true, true, false, false},
      {90, 180, false, true, true, false},  {180, 360, true, false, true, true},
      {270, 450, true, true, false, true},  {45, 135, false, true, false, false},
      {100, 80, false, true, false, false},  // start > end: the part from 80 to 100
  };
  for (const Case& c : cases) {
    ClearDevice();
    Ellipse(300, 200, c.start, c.end, 50, 30);
    EXPECT_EQ(Px(350, 200) != 0, c.right) << c.start << ".." << c.end;
    EXPECT_EQ(Px(300, 170) != 0, c.top) << c.start << ".." << c.end;
    EXPECT_EQ(Px(250, 200) != 0, c.left) << c.start << ".." << c.end;
    EXPECT_EQ(Px(300, 230) != 0, c.bottom) << c.start << ".." << c.end;
    for (int y = 0; y < kScreenHeight; ++y)  // nothing inside or outside the ring
      for (int x = 0; x < kScreenWidth; ++x)
        if (Px(x, y)) {
          const double e = std::hypot((x - 300) / 50.0, (y - 200) / 30.0);
          EXPECT_NEAR(e, 1.0, 0.06) << x << "," << y;
        }
  }
}

// Angle of the pixel as the angles count: counter-clockwise from three o'clock.
double AngleOf(int x, int y, int cx, int cy) {
  double a = std::atan2(cy - y, x - cx) * 180.0 / std::numbers::pi;
  return a < 0 ? a + 360 : a;
}

bool WithinArc(double a, double from, double sweep, double slack) {
  double off = std::fmod(a - from + 720.0 + slack, 360.0);
  return off <= sweep + 2 * slack;
}

TEST_F(GraphShapes, PieSlicesCoverTheirSectorAndNothingElse) {
  struct Case {
    uint16_t start, end;
    double from, sweep;  // the sector the pair means
  } cases[] = {
      {0, 90, 0, 90},     {120, 360, 120, 240}, {210, 450, 210, 240}, {30, 60, 30, 30},
      {422, 418, 58, 4},  {65524, 65521, 1, 3}, {92, 88, 88, 4},      {272, 268, 268, 4},
      {0, 360, 0, 360},   {45, 2000, 0, 360},   {90, 90, 90, 0},      {350, 370, 350, 20},
      {300, 60, 60, 240},
  };
  const int cx = 320, cy = 240, r = 40;
  for (const Case& c : cases) {
    ClearDevice();
    SetColor(Yellow);
    SetFillStyle(SolidFill, Blue);
    PieSlice(cx, cy, c.start, c.end, r);
    const std::string what = std::to_string(c.start) + ".." + std::to_string(c.end);
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x) {
        if (!Px(x, y)) continue;
        const double d = Distance(x, y, cx, cy);
        ASSERT_LT(d, r + 1.0) << what << ": " << x << "," << y;
        if (d >= 3) {  // close to the centre every angle is near
          ASSERT_TRUE(WithinArc(AngleOf(x, y, cx, cy), c.from, c.sweep,
                                std::asin(std::min(1.0, 1.2 / d)) * 180 / std::numbers::pi))
              << what << ": " << x << "," << y;
        }
      }
    // Well inside the sector it is filled; well outside it is empty.
    for (double f : {0.25, 0.5, 0.75}) {
      const double a = (c.from + c.sweep * f) * std::numbers::pi / 180;
      const int x = cx + static_cast<int>(std::lround(r * 0.6 * std::cos(a)));
      const int y = cy - static_cast<int>(std::lround(r * 0.6 * std::sin(a)));
      if (c.sweep >= 30) {
        EXPECT_EQ(Px(x, y), Blue) << what;
      }
      const double b = (c.from + c.sweep + (360 - c.sweep) * f) * std::numbers::pi / 180;
      if (c.sweep <= 330) {
        EXPECT_EQ(Px(cx + static_cast<int>(std::lround(r * 0.6 * std::cos(b))),
                     cy - static_cast<int>(std::lround(r * 0.6 * std::sin(b)))),
                  Black)
            << what;
      }
    }
    // The outline: the arc at both edges of the sector and, unless the
    // sector is the whole disc, both radii.
    EXPECT_EQ(Px(cx, cy), c.sweep < 360 ? Yellow : Blue) << what;
    for (double edge : {c.from, c.from + c.sweep}) {
      const double a = edge * std::numbers::pi / 180;
      EXPECT_EQ(Px(cx + static_cast<int>(std::lround(r * std::cos(a))),
                   cy - static_cast<int>(std::lround(r * std::sin(a)))),
                Yellow)
          << what << " at " << edge;
    }
  }
}

TEST_F(GraphShapes, NarrowSpokesStayThin) {
  // A dial hand: whatever the fill, at most a few pixels across at any radius.
  SetColor(Blue);
  SetFillStyle(SolidFill, Blue);
  PieSlice(202, 215, 422, 418, 15);
  PieSlice(442, 215, 65524, 65521, 20);
  EXPECT_LT(CountNonZero(), 15 * 3 + 20 * 3);
  EXPECT_EQ(Px(202 + 7, 215 - 13), Blue);  // 15 * (cos 60, sin 60)
  EXPECT_EQ(Px(442 + 20, 215 - 1), Blue);
  EXPECT_EQ(Px(202 - 7, 215 + 13), Black);
}

TEST_F(GraphShapes, FillPolyFillsInsideAndOutlinesEveryEdge) {
  SetColor(Yellow);
  SetFillStyle(SolidFill, Red);
  const PointType square[] = {{10, 10}, {20, 10}, {20, 20}, {10, 20}};
  FillPoly(4, square);
  EXPECT_EQ(NonZeroBounds(), (Box{10, 10, 20, 20}));
  EXPECT_EQ(Count(Yellow), 40);
  EXPECT_EQ(Count(Red), 81);

  // A concave arrow: the notch stays empty.
  ClearDevice();
  const PointType arrow[] = {{100, 100}, {200, 150}, {100, 200}, {140, 150}};
  FillPoly(4, arrow);
  EXPECT_EQ(Px(120, 150), Black);
  EXPECT_EQ(Px(160, 150), Red);
  EXPECT_EQ(NonZeroBounds(), (Box{100, 100, 200, 200}));

  // A star that crosses itself: the middle is outside by the even-odd rule.
  ClearDevice();
  std::vector<PointType> star;
  for (int i = 0; i < 5; ++i) {
    const double a = std::numbers::pi / 2 + i * 4 * std::numbers::pi / 5;
    star.push_back({static_cast<int16_t>(300 + std::lround(80 * std::cos(a))),
                    static_cast<int16_t>(240 - std::lround(80 * std::sin(a)))});
  }
  FillPoly(5, star.data());
  EXPECT_EQ(Px(300, 240), Black);
  EXPECT_EQ(Px(300, 175), Red);
}

TEST_F(GraphShapes, FillPolyWithFewOrManyPoints) {
  const PointType two[] = {{10, 10}, {20, 15}};
  SetFillStyle(SolidFill, Red);
  FillPoly(2, two);
  EXPECT_EQ(Count(White), static_cast<int>(ReferenceLine(10, 10, 20, 15).size()));
  EXPECT_EQ(Count(Red), 0);
  ClearDevice();
  FillPoly(1, two);
  EXPECT_EQ(CountNonZero(), 1);
  ClearDevice();
  FillPoly(0, two);
  FillPoly(-5, two);
  FillPoly(3, nullptr);
  EXPECT_EQ(CountNonZero(), 0);
  EXPECT_EQ(GraphResult(), grOk);

  std::vector<PointType> ring(1502);
  for (size_t i = 0; i < ring.size(); ++i) {
    const double a = 2 * std::numbers::pi * i / 1501;
    ring[i] = {static_cast<int16_t>(320 + std::lround(200 * std::cos(a))),
               static_cast<int16_t>(240 + std::lround(200 * std::sin(a)))};
  }
  FillPoly(1502, ring.data());
  EXPECT_EQ(GraphResult(), grNoScanMem);
  EXPECT_EQ(CountNonZero(), 0);
  FillPoly(1501, ring.data());
  EXPECT_EQ(GraphResult(), grOk);
  EXPECT_EQ(Px(320, 240), Red);
  EXPECT_NEAR(CountNonZero(), std::numbers::pi * 200 * 200, 1500);

  ClearDevice();  // far-off points clip like lines
  const PointType wild[] = {{-32768, -32768}, {32767, -32768}, {32767, 32767}, {-32768, 32767}};
  FillPoly(4, wild);
  EXPECT_EQ(Count(Red), kScreenWidth * kScreenHeight);
}

// The even-odd rule row by row: every edge tested on every row, its crossing
// an exact fraction, the crossings sorted, the centres between pairs filled.
void ReferenceFillPoly(const std::vector<PointType>& p) {
  const int n = static_cast<int>(p.size());
  for (int y = 0; y < kScreenHeight; ++y) {
    std::vector<std::pair<long, long>> crossings;  // num / den
    for (int i = 0; i < n; ++i) {
      PointType a = p[i], b = p[(i + 1) % n];
      if (a.y == b.y) continue;
      if (a.y > b.y) std::swap(a, b);
      if (y < a.y || y >= b.y) continue;
      const long den = b.y - a.y;
      crossings.emplace_back(long{a.x} * den + long{y - a.y} * (b.x - a.x), den);
    }
    std::sort(crossings.begin(), crossings.end(), [](auto l, auto r) {
      return static_cast<__int128>(l.first) * r.second < static_cast<__int128>(r.first) * l.second;
    });
    auto floor_div = [](long a, long b) { return a / b - (a % b != 0 && a < 0); };
    for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
      const long x0 = -floor_div(-crossings[i].first, crossings[i].second);
      const long x1 = floor_div(crossings[i + 1].first, crossings[i + 1].second);
      if (x0 <= x1)
        Bar(static_cast<int>(std::max(x0, -1L)), y,
            static_cast<int>(std::min(x1, long{kScreenWidth})), y);
    }
  }
  for (int i = 0; i < n; ++i) Line(p[i].x, p[i].y, p[(i + 1) % n].x, p[(i + 1) % n].y);
}

TEST_F(GraphShapes, FillPolyFillsWhatTheRuleSaysRowByRow) {
  // Polygons of all kinds against the rule: on the screen, reaching far past
  // it, and to the ends of 16 bits; convex, crossing themselves, with
  // horizontal and repeated points.
  std::mt19937 random(11);
  const int reach[] = {0, 300, 3000, 32767};
  for (int trial = 0; trial < 300; ++trial) {
    const int r = reach[trial % 4];
    std::uniform_int_distribution<int> x(-r, kScreenWidth - 1 + std::min(r, 32767 - 639));
    std::uniform_int_distribution<int> y(-r, kScreenHeight - 1 + std::min(r, 32767 - 479));
    std::vector<PointType> points(3 + random() % 18);
    for (PointType& pt : points) {
      pt = {static_cast<int16_t>(x(random)), static_cast<int16_t>(y(random))};
      if (random() % 5 == 0) pt.y = points[0].y;  // some horizontal edges
    }
    ClearDevice();
    SetFillStyle(SolidFill, Red);
    ReferenceFillPoly(points);
    const std::vector<uint8_t> want(Framebuffer(), Framebuffer() + kScreenWidth * kScreenHeight);
    ClearDevice();
    FillPoly(static_cast<int>(points.size()), points.data());
    ASSERT_TRUE(std::equal(want.begin(), want.end(), Framebuffer())) << "trial " << trial;
  }
}

TEST_F(GraphShapes, LongLinesOnTheScreenFollowTheRule) {
  // Random end points anywhere on the screen: every octant, length and slope
  // of the runs a line is drawn in.
  std::mt19937 random(5);
  std::uniform_int_distribution<int> x(0, kScreenWidth - 1), y(0, kScreenHeight - 1);
  for (int trial = 0; trial < 600; ++trial) {
    const int x1 = x(random), y1 = y(random);
    int x2 = x(random), y2 = y(random);
    if (trial % 3 == 0)
      y2 = std::clamp(y1 + static_cast<int>(random() % 9) - 4, 0, kScreenHeight - 1);
    if (trial % 3 == 1)
      x2 = std::clamp(x1 + static_cast<int>(random() % 9) - 4, 0, kScreenWidth - 1);
    ClearDevice();
    Line(x1, y1, x2, y2);
    const auto want = ReferenceLine(x1, y1, x2, y2);
    for (auto [px, py] : want)
      ASSERT_EQ(Px(px, py), White) << x1 << "," << y1 << " " << x2 << "," << y2;
    ASSERT_EQ(CountNonZero(), static_cast<int>(want.size()))
        << x1 << "," << y1 << " " << x2 << "," << y2;
  }
}

TEST_F(GraphShapes, EveryDrawingChangesTheGeneration) {
  const PointType tri[] = {{0, 0}, {5, 0}, {0, 5}};
  uint8_t image[4 + 4] = {2, 0, 2, 0, 1, 2, 3, 4};
  const std::function<void()> calls[] = {
      [] { ClearDevice(); },
      [] { PutPixel(1, 1, 3); },
      [] { Line(0, 0, 5, 5); },
      [] { Rectangle(0, 0, 5, 5); },
      [] { Bar(0, 0, 5, 5); },
      [] { Circle(9, 9, 3); },
      [] { Ellipse(9, 9, 0, 90, 3, 2); },
      [] { FillEllipse(9, 9, 3, 2); },
      [] { PieSlice(9, 9, 0, 90, 4); },
      [&] { FillPoly(3, tri); },
      [] { OutTextXY(0, 0, "A"); },
      [&] { PutImage(0, 0, image, CopyPut); },
  };
  for (const auto& call : calls) {
    const uint64_t before = FramebufferGeneration();
    call();
    EXPECT_NE(FramebufferGeneration(), before);
  }
}

}  // namespace
