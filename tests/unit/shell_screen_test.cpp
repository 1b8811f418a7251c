// The screen helpers on the framebuffer: text grid, boxes, numbers and the
// question screen with its timing.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/graph.h"
#include "shell/question_state.h"
#include "shell/screen.h"

namespace {

// Checks the screen helpers by reading the framebuffer back, one colour byte per pixel, row after
// row. Pixel reads and the bounding box of a colour turn what was drawn into numbers that can be
// compared. Tests that draw open the graphics screen first, while the text tests need none. For
// the question screen a fixture replaces the backend's sleep, so that each wait in
// ShowQuestionScreen stores a copy of the framebuffer, and puts the saved backend back afterwards.
uint8_t Px(const uint8_t* fb, int x, int y) {
  return fb[y * kScreenWidth + x];
}

// Both corners are inclusive. The box starts inverted, so a colour that is nowhere on the screen
// leaves INT_MAX and INT_MIN behind and fails the comparisons instead of passing as a box at 0.
struct Bounds {
  int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
};

Bounds BoundsOf(const uint8_t* fb, uint8_t colour) {
  Bounds b;
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x)
      if (Px(fb, x, y) == colour) {
        b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y);
        b.x1 = std::max(b.x1, x), b.y1 = std::max(b.y1, y);
      }
  return b;
}

// The box test counts lit pixels over the whole screen, so opening has to leave it black between
// one case and the next.
void OpenScreen() {
  int16_t driver = 0, mode = 0;
  InitGraph(driver, mode, "");
}

TEST(ShellScreen, IntToText) {
  const struct {
    int32_t n;
    const char* text;
  } cases[] = {{0, "0"},
               {-3, "-3"},
               {7, "7"},
               {1000, "1000"},
               {32767, "32767"},
               {-32768, "-32768"},
               {INT32_MIN, "-2147483648"}};
  // INT32_MIN has no positive counterpart in 32 bits, so it catches a conversion that flips the
  // sign before taking digits.
  for (const auto& c : cases) EXPECT_EQ(IntToText(c.n), c.text);
}

TEST(ShellScreen, QuestionTextIsCutTo34Characters) {
  SetQuestionText(std::string(40, 'x'));
  EXPECT_EQ(Question.QuestionText, std::string(34, 'x'));
  // The shorter text must replace all 34 characters, leaving no tail of the old ones.
  SetQuestionText("short");
  EXPECT_EQ(Question.QuestionText, "short");
}

TEST(ShellScreen, WriteAtCursorPutsColumnAndRowOnTheGridInItsColour) {
  const struct {
    int16_t column, row;
    bool red;
    int x, y;
  } cases[] = {{3, 23, false, 48, 405}, {5, 10, false, 80, 171}, {3, 24, true, 48, 423}};
  // The expected corner is x = 16 * column and y = 18 * row - 9: column 3, row 23 gives 48 and
  // 405.
  for (const auto& c : cases) {
    OpenScreen();
    SetTextCursor(c.column, c.row);
    if (c.red)
      WriteAtCursorRed("H");
    else
      WriteAtCursor("H");
    const uint8_t colour = c.red ? LightRed : Yellow;
    Bounds b = BoundsOf(Framebuffer(), colour);
    // H fills columns 0..6 and rows 0..6 of its cell, doubled at size 2.
    EXPECT_EQ(b.x0, c.x);
    EXPECT_EQ(b.y0, c.y);
    EXPECT_EQ(b.x1, c.x + 13);
    EXPECT_EQ(b.y1, c.y + 13);
    // The call leaves its colour and text settings in force, which later drawing can see.
    EXPECT_EQ(GetColor(), colour);
    TextSettingsType t;
    GetTextSettings(t);
    EXPECT_EQ(t.charsize, 2);
    EXPECT_EQ(t.horiz, LeftText);
    EXPECT_EQ(t.vert, TopText);
  }
}

TEST(ShellScreen, DrawBoxOutlinesDoubledCornersAndKeepsThem) {
  const struct {
    int16_t left, top, right, bottom;
    // Layout holds coordinates at half scale. The first box covers 9 columns and 11 rows, and the
    // 4 corners belong to two sides each, so 36 pixels are lit. The second has no width: rows 10
    // to 40 make 31.
    int outline_pixels;
  } cases[] = {
      {3, 4, 7, 9, 2 * 9 + 2 * 11 - 4},  // (6, 8)-(14, 18)
      {10, 5, 10, 20, 31},               // a vertical line at x = 20
  };
  for (const auto& c : cases) {
    OpenScreen();
    Layout.BoxLeft = c.left, Layout.BoxTop = c.top;
    Layout.BoxRight = c.right, Layout.BoxBottom = c.bottom;
    DrawBoxGreen();
    Bounds b = BoundsOf(Framebuffer(), Green);
    EXPECT_EQ(b.x0, 2 * c.left);
    EXPECT_EQ(b.y0, 2 * c.top);
    EXPECT_EQ(b.x1, 2 * c.right);
    EXPECT_EQ(b.y1, 2 * c.bottom);
    int lit = 0;
    for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) lit += Framebuffer()[i] != 0;
    EXPECT_EQ(lit, c.outline_pixels);
    // The doubling must not be written back to Layout, or a second draw would double again.
    EXPECT_EQ(Layout.BoxLeft, c.left);
    EXPECT_EQ(Layout.BoxBottom, c.bottom);
  }
  OpenScreen();
  DrawBoxMagenta();
  EXPECT_EQ(GetColor(), LightMagenta);
}

// A backend that keeps the screen as it stood at every wait.
struct Recorded {
  uint32_t ms;
  std::vector<uint8_t> screen;
};
// The sleep hook is handed only the milliseconds, so the copies go into a variable at file level,
// which SetUp empties for each test.
std::vector<Recorded> recorded;

void RecordSleep(uint32_t ms) {
  recorded.push_back(
      {ms, std::vector<uint8_t>(Framebuffer(), Framebuffer() + kScreenWidth * kScreenHeight)});
}

class ShellQuestionScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = backend::Current();
    // Starting from the installed operations keeps the others working; only sleep changes.
    backend::Ops ops = saved_;
    ops.sleep = RecordSleep;
    backend::Install(ops);
    recorded.clear();
  }
  void TearDown() override { backend::Install(saved_); }
  backend::Ops saved_{};
};

TEST_F(ShellQuestionScreen, BlinksElevenTimesThenDrawsTheStripedFrame) {
  OpenScreen();
  SetFillStyle(SolidFill, White);
  Bar(0, 0, 639, 479);  // whatever was there is cleared first
  SetQuestionText(std::string(34, 'M'));
  ShowQuestionScreen();

  ASSERT_EQ(recorded.size(), 11u);
  for (size_t k = 0; k < recorded.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(recorded[k].ms, 200u);
    const uint8_t* fb = recorded[k].screen.data();
    // Nothing but the question until the frames: first black, then each
    // colour in turn, 200 ms apart.
    int lit = 0, in_colour = 0;
    for (size_t i = 0; i < recorded[k].screen.size(); ++i) {
      lit += fb[i] != Black;
      in_colour += fb[i] == k;
    }
    if (k == 0) {
      EXPECT_EQ(lit, 0);
    } else {
      // Equal counts mean that nothing of the previous colour is left once the text is drawn in
      // colour k.
      EXPECT_EQ(lit, in_colour);
      Bounds b = BoundsOf(fb, static_cast<uint8_t>(k));
      EXPECT_EQ(b.x0, 25);
      EXPECT_EQ(b.y0, 15);
      // The 34th character starts 33 * 16 pixels after x = 25, and its 7 glyph columns doubled end
      // 13 further on, at 566.
      EXPECT_EQ(b.x1, 25 + 33 * 16 + 13);
    }
    // This is the outer corner of the panel, so it shows that no frame is drawn before the last
    // wait.
    EXPECT_EQ(Px(fb, 2, 46), Black);
  }

  const uint8_t* fb = Framebuffer();
  Bounds text = BoundsOf(fb, LightCyan);
  EXPECT_EQ(text.x0, 25);
  EXPECT_LE(text.x1, 568);  // 34 characters at size 2: 544 pixels from x = 25
  EXPECT_EQ(text.y0, 15);
  // The band, and the panel striped from the outside in: two pixels apart,
  // one black pixel between, on all four sides.
  for (int x : {2, 320, 638}) EXPECT_EQ(Px(fb, x, 2), LightMagenta) << x;
  for (int x : {2, 320, 638}) EXPECT_EQ(Px(fb, x, 40), LightMagenta) << x;
  const uint8_t stripes[] = {LightMagenta, LightMagenta, Green, Green, LightMagenta, LightMagenta};
  // Each step moves all four sides in by 2: stripe 0 runs from (2, 46) to (638, 398), stripe 5
  // from (12, 56) to (628, 388).
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    const int left = 2 + 2 * i, top = 46 + 2 * i, right = 638 - 2 * i, bottom = 398 - 2 * i;
    EXPECT_EQ(Px(fb, left, 200), stripes[i]);
    EXPECT_EQ(Px(fb, right, 200), stripes[i]);
    EXPECT_EQ(Px(fb, 320, top), stripes[i]);
    EXPECT_EQ(Px(fb, 320, bottom), stripes[i]);
    EXPECT_EQ(Px(fb, left + 1, 200), Black);
    EXPECT_EQ(Px(fb, 320, bottom - 1), Black);
  }
  EXPECT_EQ(Px(fb, 1, 200), Black);
  EXPECT_EQ(Px(fb, 320, 44), Black);
  EXPECT_EQ(GetColor(), LightRed);
  TextSettingsType t;
  GetTextSettings(t);
  EXPECT_EQ(t.charsize, 2);
}

}  // namespace
