// The picture interpreter on small hand-made streams: outcomes, positions,
// lengths, the dot-by-dot ellipse and the caller's settings.
#include "pictures/picture_draw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "pictures/picture_store.h"
#include "platform/graph.h"
#include "platform/heap.h"
#include "tests/graph_settings.h"

namespace {

using Bytes = std::vector<uint8_t>;

// What DrawPicture leaves in Pictures, as one value. The defaulted comparison and the operator
// below let EXPECT_EQ compare and print it.
struct Outcome {
  int status, detail;
  bool operator==(const Outcome&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Outcome& r) {
  return o << "(" << r.status << ", " << r.detail << ")";
}

// Writes a number as a picture stream holds it, low part first in base 100: 310 becomes 10, 3 and
// 17773 becomes 73, 177. Values must lie in 0 to 25599, as above that the high part no longer fits
// its byte.
void Pair(Bytes& s, int v) {
  s.push_back(static_cast<uint8_t>(v % 100));
  s.push_back(static_cast<uint8_t>(v / 100));
}

// The heap budget is shared state too, so it is reset along with the screen.
void OpenScreen() {
  int16_t driver = 0, mode = 0;
  InitGraph(driver, mode, "");
  heap::SetBudget(heap::kDefaultBudget);
}

// Placement arguments of DrawPicture. The defaults draw unscaled at the screen's origin, and a
// case may give only the leading ones. The angle is in radians.
struct Scale {
  int16_t ox = 0, oy = 0, num = 1, den = 1, stretch = 1;
  double angle = 0;
};

// Runs one stream through its whole life. The outcome is copied before FreePicture, so the result
// is that of the drawing. An empty stream must give a handle as well.
Outcome Draw(const Bytes& stream, Scale s = {}) {
  PictureHandle h = PictureFromBytes(stream.data(), static_cast<uint32_t>(stream.size()));
  EXPECT_NE(h, nullptr);
  DrawPicture(h, s.ox, s.oy, s.num, s.den, s.stretch, s.angle);
  Outcome r{Pictures.PictureStatus, Pictures.PictureDetail};
  FreePicture(h);
  return r;
}

// The pairs sort by x, then y, so the first element is a leftmost pixel and the last a rightmost
// one; MarkerCentre and the semi-axis test rely on this.
std::set<std::pair<int, int>> PixelsOf(uint8_t colour) {
  std::set<std::pair<int, int>> p;
  const uint8_t* fb = Framebuffer();
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x)
      if (fb[y * kScreenWidth + x] == colour) p.insert({x, y});
  return p;
}

// An ellipse record with both semi-axes 0 marks its centre with the four
// pixels around it (the semi-axes become 1), which places a point exactly.
Bytes Marker(int x, int y, uint8_t colour = Yellow) {
  // The 125 pushed at the end closes only the record. The picture needs one more of its own, which
  // callers append with Join.
  Bytes s = {123, 5, colour};
  Pair(s, x);
  Pair(s, y);
  Pair(s, 0);
  Pair(s, 0);
  s.push_back(125);
  return s;
}

// Any count other than four gives a point that is off the screen, so a marker that is missing,
// clipped or misshapen fails the caller's comparison. For a centre of (50, 50) the first pixel in
// the set is (49, 50).
std::pair<int, int> MarkerCentre(uint8_t colour = Yellow) {
  auto p = PixelsOf(colour);
  if (p.size() != 4) return {-1000, -1000};
  auto [x0, y0] = *p.begin();  // the leftmost pixel is (cx - 1, cy)
  return {x0 + 1, y0};
}

// The closing byte is a parameter so that a case can put one more character in its place: 41
// letters and a last 'a' make a text of 42 bytes that has no end.
Bytes Text(uint8_t anchor, uint8_t direction, int x, int y, const std::string& text,
           uint8_t last = 125) {
  Bytes s = {123, 6, anchor, 1, 0, direction, White};
  Pair(s, x);
  Pair(s, y);
  s.insert(s.end(), text.begin(), text.end());
  s.push_back(last);
  return s;
}

// The points cycle through (100,100), (140,100) and (140,140), so the shape is the same triangle
// whatever the count. No count is stored; the closing 125 ends the list, and none of the
// coordinate bytes (0, 1 or 40) can be taken for it.
Bytes Polygon(int points) {
  Bytes s = {123, 3, White, LightGreen, SolidFill};
  for (int i = 0; i < points; ++i) {
    Pair(s, 100 + (i % 3 == 0 ? 0 : 40));
    Pair(s, 100 + (i % 3 == 2 ? 40 : 0));
  }
  s.push_back(125);
  return s;
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes s;
  for (const Bytes& p : parts) s.insert(s.end(), p.begin(), p.end());
  return s;
}

TEST(DrawPicture, StreamOutcomes) {
  // Zeros up to the size limit, with no 125 among them, so the points never end and only the
  // offset limit can stop the reading.
  Bytes polyline_to_limit = {123, 1, White};
  while (polyline_to_limit.size() < kPictureMaxBytes) polyline_to_limit.push_back(0);
  // Status 6 goes with a detail saying how the stream is broken, status 7 with the graphics error
  // code. The limits are tested in pairs, the last accepted count beside the first refused one. In
  // the circle that succeeds, the byte in the closing place is 0, not 125.
  struct Case {
    const char* what;
    Bytes stream;
    Outcome expected;
  } cases[] = {
      {"an empty picture", {125}, {0, 0}},
      {"no byte at all", {}, {6, kDetailStreamEnds}},
      {"a start other than 123", {7, 125}, {6, -5}},
      {"kind 7", {123, 7, 4, 125}, {6, -4}},
      {"kind 0", {123, 0, 4, 125}, {6, -4}},
      {"a circle with any closing byte", {123, 2, 1, 50, 0, 50, 0, 5, 0, 0, 125}, {0, 0}},
      {"a circle cut short", {123, 2, 1, 50, 0, 50, 0, 5}, {6, kDetailStreamEnds}},
      {"a record start and nothing more", {123}, {6, kDetailStreamEnds}},
      {"a polyline with no end of its points",
       {123, 1, 1, 5, 0, 5, 0, 6, 0},
       {6, kDetailStreamEnds}},
      {"a picture with no end mark", {123, 1, 1, 5, 0, 5, 0, 125}, {6, kDetailStreamEnds}},
      {"a polyline past offset 16380", polyline_to_limit, {6, -6}},
      {"1501 polygon points", Join({Polygon(1501), {125}}), {0, 0}},
      {"1502 polygon points", Join({Polygon(1502), {125}}), {6, -7}},
      {"a polygon cut short", {123, 3, 1, 2, 1, 5, 0, 5}, {6, kDetailStreamEnds}},
      {"a 41-byte text", Join({Text(1, 0, 5, 5, std::string(41, 'a')), {125}}), {0, 0}},
      {"a 42-byte text", Join({Text(1, 0, 5, 5, std::string(41, 'a'), 'a'), {125}}), {6, -8}},
      {"a text cut short", Bytes{123, 6, 1, 1, 0, 0, 15, 5, 0, 5, 0, 'a'}, {6, kDetailStreamEnds}},
      {"fill pattern 13", {123, 4, 1, 2, 13, 50, 0, 50, 0, 5, 0, 125, 125}, {7, grError}},
  };
  for (const Case& c : cases) {
    OpenScreen();
    EXPECT_EQ(Draw(c.stream), c.expected) << c.what;
  }
}

TEST(DrawPicture, RefusedHandlesAndDenominator) {
  OpenScreen();
  DrawPicture(nullptr, 0, 0, 1, 0, 1, 0);  // the denominator is tested first
  EXPECT_EQ((Outcome{Pictures.PictureStatus, Pictures.PictureDetail}), (Outcome{8, -1}));
  DrawPicture(nullptr, 0, 0, 1, 1, 1, 0);
  EXPECT_EQ((Outcome{Pictures.PictureStatus, Pictures.PictureDetail}), (Outcome{2, -1}));

  Bytes stream = Marker(50, 50);
  PictureHandle h = PictureFromBytes(stream.data(), static_cast<uint32_t>(stream.size()));
  // A single changed bit in either byte must make the handle refused. Each byte is put back before
  // the next is tried, so they are tested one at a time and FreePicture gets the handle as it was
  // made.
  for (int byte : {2, 3}) {
    uint8_t kept = h[byte];
    h[byte] ^= 1;
    DrawPicture(h, 0, 0, 1, 1, 1, 0);
    EXPECT_EQ((Outcome{Pictures.PictureStatus, Pictures.PictureDetail}), (Outcome{2, -1}));
    h[byte] = kept;
  }
  // Covers the refused calls above together: the marker would have left yellow pixels had one of
  // them drawn.
  EXPECT_TRUE(PixelsOf(Yellow).empty());
  FreePicture(h);
}

TEST(DrawPicture, NoMemoryForTheSettingsRecordDrawsNothing) {
  OpenScreen();
  Bytes stream = Marker(50, 50);
  PictureHandle h = PictureFromBytes(stream.data(), static_cast<uint32_t>(stream.size()));
  // With the budget lowered to what is already in use, the next allocation fails. The picture has
  // to exist before this, or its own allocation would be the one refused.
  heap::SetBudget(heap::InUse());
  DrawPicture(h, 0, 0, 1, 1, 1, 0);
  EXPECT_EQ((Outcome{Pictures.PictureStatus, Pictures.PictureDetail}), (Outcome{-3, -1}));
  EXPECT_TRUE(PixelsOf(Yellow).empty());
  heap::SetBudget(heap::kDefaultBudget);
  FreePicture(h);
}

TEST(DrawPicture, PointTransform) {
  // Offsets are scaled, rounded to the nearest whole with halves toward zero, then added to the
  // origin: 101 at 1/2 is 50.5, so 50, and 100 + 50 = 150. Sums wrap at 16 bits: 30000 + 2 * 17773
  // = 65546 becomes 10. So does the factor for x: 256 * 256 becomes 0, which leaves x at the
  // origin's 120, while y still scales by 256/256 to 140.
  struct Case {
    const char* what;
    Scale scale;
    int x, y;
    std::pair<int, int> expected;
  } cases[] = {
      {"1/2: 50.5 and 25.5 go toward zero", {100, 50, 1, 2, 1}, 101, 51, {150, 75}},
      {"7/24: 3.5 and 10.5 go toward zero", {200, 200, 7, 24, 1}, 12, 36, {203, 210}},
      {"5/12 mirrored: -2.5 goes toward zero", {200, 200, 5, 12, -1}, 6, 6, {198, 202}},
      {"1/1 mirrored about the origin", {300, 100, 1, 1, -1}, 40, 10, {260, 110}},
      {"1/3: 0.67 rounds to 1", {100, 100, 1, 3, 1}, 2, 4, {101, 101}},
      {"stretch 2 widens x only", {100, 100, 1, 2, 2}, 30, 30, {130, 115}},
      {"negative denominator", {300, 300, 1, -2, 1}, 101, 51, {250, 275}},
      {"the screen position wraps at 16 bits", {30000, 100, 2, 1, 1}, 17773, 0, {10, 100}},
      {"ScaleNum * StretchX wraps at 16 bits", {120, 100, 256, 256, 256}, 50, 40, {120, 140}},
      {"a quarter turn is clockwise", {100, 100, 1, 1, 1, M_PI / 2}, 20, 0, {100, 120}},
  };
  for (const Case& c : cases) {
    OpenScreen();
    // The marker keeps its four pixels at any of these scales, because its semi-axes of 0 are
    // drawn as 1, so its centre can be read back exactly.
    EXPECT_EQ(Draw(Join({Marker(c.x, c.y), {125}}), c.scale), (Outcome{0, 0})) << c.what;
    EXPECT_EQ(MarkerCentre(), c.expected) << c.what;
  }
}

// Semi-axes scale by ScaleNum/ScaleDen, an exact half going away from zero,
// whatever the stretch; 0 becomes 1.
TEST(DrawPicture, SemiAxisLengths) {
  // Halves go the other way here than for points: 5 at 1/2 is 2.5 and becomes 3, where an offset
  // of 2.5 becomes 2. At 1/3 a length of 1 rounds to 0 and is then raised to 1.
  struct Case {
    const char* what;
    Scale scale;
    int rx, ry;
    int expected_rx, expected_ry;
  } cases[] = {
      {"5 at 1/2 is 3", {100, 100, 1, 2, 1}, 5, 5, 3, 3},
      {"6 at 5/12 is 3", {100, 100, 5, 12, 1}, 6, 6, 3, 3},
      {"the stretch leaves lengths alone", {100, 100, 1, 1, 3}, 10, 4, 10, 4},
      {"mirroring leaves lengths alone", {100, 100, 1, 1, -1}, 10, 4, 10, 4},
      {"1 at 1/3 is drawn as 1", {100, 100, 1, 3, 1}, 1, 1, 1, 1},
  };
  for (const Case& c : cases) {
    OpenScreen();
    // With both offsets 0, scaling, stretch and mirroring cannot move the centre, which leaves the
    // lengths as the only thing measured.
    Bytes s = {123, 5, Yellow, 0, 0, 0, 0};  // centred on the origin
    Pair(s, c.rx);
    Pair(s, c.ry);
    s.push_back(125);
    s.push_back(125);
    EXPECT_EQ(Draw(s, c.scale), (Outcome{0, 0})) << c.what;
    auto p = PixelsOf(Yellow);
    // Fatal, because the lines below dereference the first and last pixel of the set.
    ASSERT_FALSE(p.empty()) << c.what;
    int cx = c.scale.ox, cy = c.scale.oy;
    EXPECT_EQ(cx - p.begin()->first, c.expected_rx) << c.what;
    EXPECT_EQ(p.rbegin()->first - cx, c.expected_rx) << c.what;
    // The set is not ordered by y, so the height is probed directly: a pixel at the exact distance
    // above and below the centre, and none one row further up.
    EXPECT_TRUE(p.count({cx, cy - c.expected_ry}) && p.count({cx, cy + c.expected_ry}) &&
                !p.count({cx, cy - c.expected_ry - 1}))
        << c.what;
  }
}

TEST(DrawPicture, EllipseIsPlottedDotByDot) {
  OpenScreen();
  Bytes s = {123, 5, LightCyan, 50, 0, 40, 0, 2, 0, 1, 0, 125, 125};
  EXPECT_EQ(Draw(s, {100, 100, 1, 1, 1}), (Outcome{0, 0}));
  // Centre (150, 140), semi-axes 2 and 1. At dx = 1 the height is the square root of 0.75, about
  // 0.87, which rounds to 1, so the top and bottom rows are three pixels wide; at dx = 2 it is 0,
  // which gives the two ends.
  std::set<std::pair<int, int>> expected = {{150, 141}, {150, 139}, {151, 141}, {149, 141},
                                            {151, 139}, {149, 139}, {152, 140}, {148, 140}};
  EXPECT_EQ(PixelsOf(LightCyan), expected);
}

TEST(DrawPicture, RecordsBeforeAFailureStayDrawn) {
  OpenScreen();
  EXPECT_EQ(Draw(Join({Marker(60, 60), Polygon(1502), {125}})), (Outcome{6, -7}));
  EXPECT_EQ(MarkerCentre(), std::make_pair(60, 60));
  EXPECT_TRUE(PixelsOf(LightGreen).empty());  // the refused polygon is not drawn
}

// Compares field by field, so a failure shows which setting was not restored, and the label tells
// in which case.
void ExpectSameSettings(const DrawingSettings& a, const DrawingSettings& b, const char* what) {
  EXPECT_EQ(a.colour, b.colour) << what;
  EXPECT_EQ(0, std::memcmp(a.user_fill, b.user_fill, 8)) << what;
  EXPECT_EQ(a.fill.pattern, b.fill.pattern) << what;
  EXPECT_EQ(a.fill.color, b.fill.color) << what;
  EXPECT_EQ(a.text.font, b.text.font) << what;
  EXPECT_EQ(a.text.direction, b.text.direction) << what;
  EXPECT_EQ(a.text.charsize, b.text.charsize) << what;
  EXPECT_EQ(a.text.horiz, b.text.horiz) << what;
  EXPECT_EQ(a.text.vert, b.text.vert) << what;
  EXPECT_EQ(a.line.linestyle, b.line.linestyle) << what;
  EXPECT_EQ(a.line.upattern, b.line.upattern) << what;
  EXPECT_EQ(a.line.thickness, b.line.thickness) << what;
}

TEST(DrawPicture, TheCallersSettingsComeBackOnEveryPath) {
  // Five kinds of record that bring their own colours, fills and text settings, so there is
  // something to restore by the time a case fails. The end mark of the picture is left out on
  // purpose: each case adds its own ending, and the one that adds nothing runs out of bytes.
  Bytes everything = Join({{123, 1, Red, 1, 0, 1, 0, 9, 0, 9, 0, 125},
                           {123, 4, Blue, Green, HatchFill, 20, 0, 20, 0, 5, 0, 125},
                           Text(0, 1, 5, 5, "ab"),
                           Polygon(3),
                           Marker(5, 5)});
  struct Case {
    const char* what;
    Bytes stream;
    Outcome expected;
  } cases[] = {
      {"success", Join({everything, {125}}), {0, 0}},
      {"bad start", Join({everything, {9}}), {6, -5}},
      {"bad kind", Join({everything, {123, 9, 3, 125}}), {6, -4}},
      {"too many points", Join({everything, Polygon(1502), {125}}), {6, -7}},
      {"text too long", Join({everything, Text(1, 0, 1, 1, std::string(41, 'x'), 'x')}), {6, -8}},
      {"stream runs out", everything, {6, kDetailStreamEnds}},
      {"graphics error",
       Join({everything, {123, 3, 1, 2, 99, 1, 0, 1, 0, 5, 0, 125, 125}}),
       {7, grError}},
  };
  const uint8_t pattern[8] = {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81};
  // The caller's fill either a numbered pattern or its own user pattern.
  for (bool user_fill : {false, true})
    for (const Case& c : cases) {
      OpenScreen();
      SetColor(Brown);
      SetFillPattern(pattern, Magenta);
      // Comes after SetFillPattern, so in these rounds the numbered style is the one in force. The
      // eight user pattern bytes are compared in both rounds.
      if (!user_fill) SetFillStyle(SlashFill, LightBlue);
      SetTextStyle(DefaultFont, VertDir, 3);
      SetTextJustify(CenterText, BottomText);
      SetLineStyle(DashedLn, 0, ThickWidth);
      // Guards the setup: a refused setting would leave a default in place and weaken the
      // comparison.
      ASSERT_EQ(GraphResult(), grOk);
      DrawingSettings before = CurrentDrawingSettings();
      // Measured before the picture is made, so the check after FreePicture covers both the
      // picture and whatever DrawPicture allocated on that path.
      uint32_t heap_before = heap::InUse();
      PictureHandle h = PictureFromBytes(c.stream.data(), static_cast<uint32_t>(c.stream.size()));
      DrawPicture(h, 10, 10, 1, 1, 1, 0);
      EXPECT_EQ((Outcome{Pictures.PictureStatus, Pictures.PictureDetail}), c.expected) << c.what;
      FreePicture(h);
      ExpectSameSettings(before, CurrentDrawingSettings(), c.what);
      EXPECT_EQ(heap::InUse(), heap_before) << c.what;
    }
}

// Texts are placed at the origin plus their offsets, unscaled and unmirrored;
// the anchor decides which side of the point they take.
TEST(DrawPicture, TextPositionIsNeitherScaledNorMirrored) {
  // The point is (300 + 10, 100 + 20) in each case. Were the offsets transformed, mirroring would
  // move x to 290, and a scale of 1/3 would move y to 107, outside the rows 120 to 127 accepted
  // below.
  struct Case {
    uint8_t anchor;
    Scale scale;
    bool right_of_point;
  } cases[] = {
      {1, {300, 100, 1, 1, -1}, true},
      {1, {300, 100, 1, 3, 1}, true},
      {0, {300, 100, 2, 1, 1}, false},
  };
  for (const Case& c : cases) {
    OpenScreen();
    EXPECT_EQ(Draw(Join({Text(c.anchor, 0, 10, 20, "WW"), {125}}), c.scale), (Outcome{0, 0}));
    auto p = PixelsOf(White);
    ASSERT_FALSE(p.empty()) << "no text drawn";
    for (auto [x, y] : p) {
      EXPECT_TRUE(c.right_of_point ? x >= 310 && x < 330 : x < 310 && x >= 290) << x;
      EXPECT_TRUE(y >= 120 && y < 128) << y;
    }
  }
}

TEST(DrawPicture, FilledShapesUseTheirOwnColours) {
  OpenScreen();
  Bytes disc = {123, 4, White, LightRed, SolidFill, 60, 0, 60, 0, 20, 0, 125};
  EXPECT_EQ(Draw(Join({disc, Polygon(3), {125}})), (Outcome{0, 0}));
  EXPECT_EQ(GetPixel(60, 60), LightRed);  // inside the disc
  // Centre 60 plus radius 20 is the rightmost point of the outline.
  EXPECT_EQ(GetPixel(80, 60), White);     // its outline
  // The polygon (100,100)-(140,100)-(140,140): inside and on its outline.
  EXPECT_EQ(GetPixel(130, 110), LightGreen);
  // The middle of the top edge, from (100,100) to (140,100).
  EXPECT_EQ(GetPixel(120, 100), White);
}

TEST(DrawPicture, PolylineJoinsItsPoints) {
  OpenScreen();
  // Points (10,10), (30,10) and (30,30). The corner (30,10) belongs to both segments, so the loop
  // checks it twice. The first 125 closes the record and the second the picture.
  EXPECT_EQ(Draw({123, 1, LightMagenta, 10, 0, 10, 0, 30, 0, 10, 0, 30, 0, 30, 0, 125, 125}),
            (Outcome{0, 0}));
  for (int i = 10; i <= 30; ++i) {
    EXPECT_EQ(GetPixel(i, 10), LightMagenta);
    EXPECT_EQ(GetPixel(30, i), LightMagenta);
  }
  OpenScreen();
  // A lone point has no segment to draw, yet the record is still valid and the outcome stays (0,
  // 0).
  EXPECT_EQ(Draw({123, 1, LightMagenta, 10, 0, 10, 0, 125, 125}), (Outcome{0, 0}));
  EXPECT_TRUE(PixelsOf(LightMagenta).empty());  // one point draws nothing
}

}  // namespace
