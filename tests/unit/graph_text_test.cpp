// Text of the 8x8 font: the standard glyphs, the upper half read through the
// font vector, sizes, directions and justification.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>
#include <string>

#include "graph_screen.h"
#include "platform/graph.h"
#include "platform/graph_glyphs.h"
#include "platform/machine.h"

namespace {

using namespace graph_screen;

// Codes of the upper-half table these tests install.
constexpr char kFull = '\x80';   // every pixel set
// SetUp writes nothing to this code's row, so it stays blank because table_ starts zeroed.
constexpr char kBlank = '\x81';  // nothing set
constexpr char kTopRow = '\x82';
constexpr char kLeftColumn = '\x83';

// Fixture that puts a known table behind codes 128 to 255. The font vector outlives a test, so the
// one found at the start has to be put back at the end.
class GraphText : public ::testing::Test {
 protected:
  // The vector is read with 1130h before Install replaces it; the other way round, TearDown would
  // restore the test's own table. The whole register set is kept because it carries the old
  // address in ES:BP.
  void SetUp() override {
    OpenScreen();
    machine::Registers regs;
    regs.ax = 0x1130;
    machine::Intr(0x10, regs);
    saved_ = regs;
    for (int i = 0; i < 8; ++i) {
      table_[0 * 8 + i] = 0xFF;
      table_[2 * 8 + i] = i == 0 ? 0xFF : 0x00;
      table_[3 * 8 + i] = 0x80;
    }
    // The first row alone tells these glyphs apart: 7 is odd, so c * 7 modulo 256 differs for each
    // c below 128. The cast cuts the sum to a byte, as with c = 127, i = 7: 889 + 217 = 1106
    // becomes 82.
    for (int c = 4; c < 128; ++c)  // a distinct glyph for every other code
      for (int i = 0; i < 8; ++i) table_[c * 8 + i] = static_cast<uint8_t>(c * 7 + i * 31);
    Install(table_);
  }
  // Only AX changes; ES:BP still holds what 1130h returned in SetUp.
  void TearDown() override {
    saved_.ax = 0x1120;
    machine::Intr(0x10, saved_);
  }
  // Video service 1120h takes the address of the 8x8 upper-half font in ES:BP, so the flat pointer
  // is first turned into segment and offset.
  static void Install(const uint8_t* table) {
    const machine::FarPointer at = machine::FarAddress(table);
    machine::Registers regs;
    regs.ax = 0x1120;
    regs.es = at.segment;
    regs.bp = at.offset;
    machine::Intr(0x10, regs);
  }

  // 128 glyphs of 8 rows. Code c starts at 8 * (c - 128), so 0x83 has its rows at offsets 24 to
  // 31.
  uint8_t table_[1024] = {};
  machine::Registers saved_;
};

// Whether the glyph drawn at (x, y), size 1, matches its 8 rows exactly.
void ExpectGlyphAt(const uint8_t* glyph, int x, int y, uint8_t colour, int code) {
  // The highest bit is the leftmost pixel. ASSERT leaves only this helper, so after a mismatch the
  // caller still goes on to its next code.
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c)
      ASSERT_EQ(Px(x + c, y + r), (glyph[r] & (0x80 >> c)) ? colour : 0)
          << "code " << code << " row " << r << " column " << c;
}

TEST_F(GraphText, EveryCodeDrawsItsGlyphFromTheRightTable) {
  SetColor(LightCyan);
  for (int code = 0; code < 256; ++code) {
    ClearDevice();
    // A string built with a length of 1 carries code 0 as a real character, where a C literal
    // would end at it.
    OutTextXY(100, 50, std::string(1, static_cast<char>(code)));
    const uint8_t* glyph = code < 128 ? kStandardGlyphs + 8 * code : table_ + 8 * (code - 128);
    ExpectGlyphAt(glyph, 100, 50, LightCyan, code);
  }
}

TEST_F(GraphText, TheUpperHalfIsReadAtEachCall) {
  OutTextXY(0, 0, std::string(1, kFull));
  uint8_t other[1024] = {};
  other[0] = 0x01;
  Install(other);
  OutTextXY(20, 0, std::string(1, kFull));
  // The first character keeps its 64 pixels after the switch. The second comes from the new table,
  // whose single bit 0x01 in row 0 is column 7, hence x = 20 + 7 = 27.
  EXPECT_EQ(CountNonZero(), 64 + 1);
  EXPECT_EQ(Px(27, 0), White);
}

TEST_F(GraphText, OnlySetPixelsAreDrawn) {
  SetFillStyle(SolidFill, Brown);
  Bar(0, 0, 100, 20);
  SetColor(Yellow);
  OutTextXY(4, 4, "Ag");
  // Both glyph cells lie inside the bar, so an unset pixel must still show Brown rather than the
  // background colour 0.
  for (int x = 4; x < 20; ++x)
    for (int y = 4; y < 12; ++y) {
      const uint8_t* glyph = kStandardGlyphs + 8 * (x < 12 ? 'A' : 'g');
      EXPECT_EQ(Px(x, y), (glyph[y - 4] & (0x80 >> ((x - 4) % 8))) ? Yellow : Brown);
    }
}

TEST_F(GraphText, SizeNDrawsBlocksOfNByN) {
  for (uint16_t n = 1; n <= 10; ++n) {
    ClearDevice();
    SetTextStyle(DefaultFont, HorizDir, n);
    OutTextXY(3, 7, "Hi");
    for (int i = 0; i < 2; ++i) {
      const uint8_t* glyph = kStandardGlyphs + 8 * "Hi"[i];
      // Dividing by n maps a screen pixel back to its glyph bit. At size 3 the second character
      // starts at x = 3 + 24 = 27, and its pixels x = 3 to 5 all test column 1.
      for (int y = 0; y < 8 * n; ++y)
        for (int x = 0; x < 8 * n; ++x)
          ASSERT_EQ(Px(3 + 8 * n * i + x, 7 + y) != 0, (glyph[y / n] & (0x80 >> (x / n))) != 0)
              << "size " << n;
    }
  }
}

TEST_F(GraphText, FiveCharactersAtSizeFiveCover200By40) {
  SetTextStyle(DefaultFont, HorizDir, 5);
  OutTextXY(60, 90, std::string(5, kFull));
  EXPECT_EQ(NonZeroBounds(), (Box{60, 90, 259, 129}));
  EXPECT_EQ(CountNonZero(), 200 * 40);
  EXPECT_EQ(TextWidth("12345"), 200);
  EXPECT_EQ(TextHeight("12345"), 40);
}

TEST_F(GraphText, JustificationPlacesTheTextBox) {
  const std::string text(3, kFull);  // 48 x 16 at size 2
  for (uint16_t direction : {uint16_t{HorizDir}, uint16_t{VertDir}})
    for (uint16_t h : {uint16_t{LeftText}, uint16_t{CenterText}, uint16_t{RightText}})
      for (uint16_t v : {uint16_t{BottomText}, uint16_t{CenterText}, uint16_t{TopText}}) {
        ClearDevice();
        SetTextStyle(DefaultFont, direction, 2);
        SetTextJustify(h, v);
        ASSERT_EQ(GraphResult(), grOk);
        OutTextXY(300, 200, text);
        // Vertical text swaps the sides of the box: three characters at size 2 are 16 wide and 48
        // tall.
        const int w = direction == HorizDir ? 48 : 16, ht = direction == HorizDir ? 16 : 48;
        // Right and bottom justification put the last pixel on the point itself, hence the + 1: a
        // width of 48 gives 253 to 300. Centred, the same text covers 276 to 323.
        const int x0 = h == LeftText ? 300 : h == CenterText ? 300 - w / 2 : 300 - w + 1;
        const int y0 = v == TopText ? 200 : v == CenterText ? 200 - ht / 2 : 200 - ht + 1;
        EXPECT_EQ(NonZeroBounds(), (Box{x0, y0, x0 + w - 1, y0 + ht - 1}))
            << "direction " << direction << " justify " << h << "," << v;
        EXPECT_EQ(CountNonZero(), w * ht);
      }
}

TEST_F(GraphText, VerticalTextTurnsCounterClockwiseAndReadsUpwards) {
  SetTextStyle(DefaultFont, VertDir, 1);
  // The glyph's top row becomes its left column, its left column the bottom row.
  OutTextXY(10, 10, std::string(1, kTopRow));
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Px(10, 10 + i), White);
  OutTextXY(30, 10, std::string(1, kLeftColumn));
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Px(30 + i, 17), White);
  EXPECT_EQ(CountNonZero(), 16);
  // The first character is the lowest.
  ClearDevice();
  // The two cells fill rows 50 to 65. Only the full one shows, and as the first character it takes
  // the lower half, rows 58 to 65.
  OutTextXY(50, 50, std::string(1, kFull) + kBlank);
  EXPECT_EQ(NonZeroBounds(), (Box{50, 58, 57, 65}));
  // A standard glyph, turned: glyph pixel (c, r) lands at (r, 7 - c).
  ClearDevice();
  OutTextXY(100, 100, "R");
  const uint8_t* glyph = kStandardGlyphs + 8 * 'R';
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c)
      EXPECT_EQ(Px(100 + r, 100 + 7 - c) != 0, (glyph[r] & (0x80 >> c)) != 0);
}

TEST_F(GraphText, TextClipsAtEveryEdge) {
  SetTextStyle(DefaultFont, HorizDir, 10);
  // At size 10 a glyph is 80 pixels wide and high, so from -75 it ends at 4 and leaves columns and
  // rows 0 to 4.
  OutTextXY(-75, -75, std::string(1, kFull));  // 5 x 5 of it shows
  OutTextXY(635, 475, std::string(3, kFull));  // 5 x 5 again
  EXPECT_EQ(CountNonZero(), 50);
  const std::string long_text(255, kFull);
  // 255 characters at size 10 span 20400 pixels, so position plus length does not fit an int here.
  // None of these calls may add a pixel to the 50 already there.
  OutTextXY(INT_MAX, INT_MAX, long_text);
  OutTextXY(INT_MIN, INT_MIN, long_text);
  OutTextXY(INT_MIN, 0, long_text);
  SetTextStyle(DefaultFont, VertDir, 10);
  SetTextJustify(RightText, BottomText);
  OutTextXY(INT_MIN, INT_MIN, long_text);
  OutTextXY(INT_MAX, INT_MAX, long_text);
  EXPECT_EQ(CountNonZero(), 50);
}

TEST_F(GraphText, TextStyleErrorsLeaveTheStyleInForce) {
  SetTextStyle(DefaultFont, VertDir, 3);
  // Cases sit on both sides of the limit between a font that is missing (10) and a number that is
  // no font (11). They ask for size 2, so a refused call that still stored its size would show
  // against the 3 in force.
  struct Case {
    uint16_t font, direction, size;
    int16_t result;
  } cases[] = {{1, 0, 2, grFontNotFound},        {4, 0, 2, grFontNotFound},
               {10, 0, 2, grFontNotFound},       {11, 0, 2, grInvalidFontNum},
               {0xFFFF, 0, 2, grInvalidFontNum}, {0, 2, 2, grError}};
  for (const Case& c : cases) {
    SetTextStyle(c.font, c.direction, c.size);
    EXPECT_EQ(GraphResult(), c.result) << c.font << "," << c.direction;
    TextSettingsType t;
    GetTextSettings(t);
    EXPECT_EQ(t.font, DefaultFont);
    EXPECT_EQ(t.direction, VertDir);
    EXPECT_EQ(t.charsize, 3);
  }
  // Sizes outside 1..10 are taken as the nearest size that exists.
  for (auto [asked, got] : {std::pair{0, 1}, {1, 1}, {10, 10}, {11, 10}, {0xFFFF, 10}}) {
    // The width follows the size taken, not the one asked for: three characters at 0xFFFF measure
    // 24 * 10 = 240.
    SetTextStyle(DefaultFont, HorizDir, static_cast<uint16_t>(asked));
    EXPECT_EQ(GraphResult(), grOk);
    TextSettingsType t;
    GetTextSettings(t);
    EXPECT_EQ(t.charsize, got) << asked;
    EXPECT_EQ(TextWidth("abc"), 24 * got);
    EXPECT_EQ(TextHeight("abc"), 8 * got);
  }
  // One argument is wrong at a time, so the error can come only from that one.
  SetTextJustify(3, TopText);
  EXPECT_EQ(GraphResult(), grError);
  SetTextJustify(LeftText, 3);
  EXPECT_EQ(GraphResult(), grError);
}

TEST_F(GraphText, StandardGlyphsAreAllDrawnAndDistinct) {
  std::set<std::string> seen;
  for (int code = 33; code < 127; ++code) {
    const uint8_t* glyph = kStandardGlyphs + 8 * code;
    // Built from a pointer range, the string keeps zero rows as ordinary bytes, so the set
    // compares all 8 rows.
    const std::string rows(glyph, glyph + 8);
    EXPECT_NE(rows, std::string(8, '\0')) << "code " << code << " is blank";
    EXPECT_TRUE(seen.insert(rows).second) << "code " << code << " repeats another glyph";
    if (code == '_') continue;  // the gap between neighbours; only the underscore joins up
    for (int r = 0; r < 8; ++r) EXPECT_EQ(glyph[r] & 0x01, 0) << "code " << code;
  }
  for (int r = 0; r < 8; ++r) EXPECT_EQ(kStandardGlyphs[8 * ' ' + r], 0);
}

}  // namespace
