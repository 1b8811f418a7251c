// Saved images, the drawing state and GraphResult.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "graph_screen.h"
#include "platform/graph.h"

namespace {

using namespace graph_screen;

// A pattern of colours that tells every pixel of a region from its neighbours.
uint8_t Pattern(int x, int y) {
  // Gives 1 to 15 and never 0 for x and y of 0 or more, so painted pixels all show in
  // CountNonZero. A step right adds 3 and a step down adds 5, modulo 15: (0, 0) is 1, (1, 0) is 4
  // and (0, 1) is 6. The colours repeat every 5 columns and every 3 rows.
  return static_cast<uint8_t>((x * 3 + y * 5) % 15 + 1);
}

void Paint(int x0, int y0, int x1, int y1) {
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) PutPixel(x, y, Pattern(x, y));
}

class GraphImage : public ::testing::Test {
 protected:
  void SetUp() override { OpenScreen(); }
};

TEST_F(GraphImage, InitGraphSetsTheDefaults) {
  SetColor(Red);
  SetFillStyle(HatchFill, Blue);
  SetLineStyle(DashedLn, 0, ThickWidth);
  SetTextStyle(DefaultFont, VertDir, 4);
  SetTextJustify(RightText, BottomText);
  Bar(0, 0, 10, 10);
  // The invalid style leaves an error pending, which InitGraph has to clear for the grOk below.
  SetFillStyle(99, 0);

  // Driver 0 asks for detection; InitGraph writes back the pair it chose, here 9 and 2, which is
  // VGA at 640 by 480.
  int16_t driver = 0, mode = 0;
  InitGraph(driver, mode, "");
  EXPECT_EQ(driver, 9);
  EXPECT_EQ(mode, 2);
  EXPECT_EQ(GraphResult(), grOk);
  EXPECT_EQ(CountNonZero(), 0);
  EXPECT_EQ(GetColor(), White);
  FillSettingsType fill;
  GetFillSettings(fill);
  EXPECT_EQ(fill.pattern, SolidFill);
  EXPECT_EQ(fill.color, White);
  LineSettingsType line;
  GetLineSettings(line);
  EXPECT_EQ(line.linestyle, SolidLn);
  EXPECT_EQ(line.thickness, NormWidth);
  TextSettingsType text;
  GetTextSettings(text);
  EXPECT_EQ(text.font, DefaultFont);
  EXPECT_EQ(text.direction, HorizDir);
  EXPECT_EQ(text.charsize, 1);
  EXPECT_EQ(text.horiz, LeftText);
  EXPECT_EQ(text.vert, TopText);
  EXPECT_EQ(GetMaxX(), 639);
  EXPECT_EQ(GetMaxY(), 479);
}

TEST_F(GraphImage, SettingsReadBackAndColoursAreMasked) {
  // Colours keep their low four bits: 0x1C becomes 12, 0x123 becomes 3, 0xFE becomes 14 and 0x17
  // becomes 7. None of these raises an error.
  SetColor(0x1C);
  EXPECT_EQ(GetColor(), 12);
  SetFillStyle(SlashFill, 0x123);
  FillSettingsType fill;
  GetFillSettings(fill);
  EXPECT_EQ(fill.pattern, SlashFill);
  EXPECT_EQ(fill.color, 3);
  const uint8_t user[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  SetFillPattern(user, 0xFE);
  GetFillSettings(fill);
  EXPECT_EQ(fill.pattern, UserFill);
  EXPECT_EQ(fill.color, 14);
  FillPatternType back = {};
  GetFillPattern(back);
  EXPECT_EQ(std::memcmp(back, user, 8), 0);
  SetLineStyle(UserBitLn, 0x1234, ThickWidth);
  LineSettingsType line;
  GetLineSettings(line);
  EXPECT_EQ(line.linestyle, UserBitLn);
  EXPECT_EQ(line.upattern, 0x1234);
  EXPECT_EQ(line.thickness, ThickWidth);
  PutPixel(3, 4, 0x17);
  EXPECT_EQ(GetPixel(3, 4), 7);
  EXPECT_EQ(GetPixel(-1, 4), 0);
  EXPECT_EQ(GetPixel(3, 480), 0);
  EXPECT_EQ(GraphResult(), grOk);
}

// The second read of each case shows that the first one cleared the error. The last two calls, a
// colour too large and a line far beyond both sides, are accepted and leave no error.
TEST_F(GraphImage, GraphResultReportsOnceAndClears) {
  struct Case {
    void (*call)();
    int16_t result;
  } cases[] = {
      {[] { SetFillStyle(13, 1); }, grError},
      {[] { SetLineStyle(5, 0, 1); }, grError},
      {[] { SetLineStyle(0, 0, 0); }, grError},
      {[] { SetTextStyle(2, 0, 1); }, grFontNotFound},
      {[] { SetTextStyle(20, 0, 1); }, grInvalidFontNum},
      {[] { SetTextJustify(0, 7); }, grError},
      {[] { SetFillPattern(nullptr, 1); }, grError},
      {[] { PutImage(0, 0, nullptr, CopyPut); }, grError},
      {[] { GetImage(0, 0, 1, 1, nullptr); }, grError},
      {[] {
         // A 1 by 1 image of colour 9, its sizes stored low byte first. The image itself is well
         // formed, so the refusal comes from mode 5 alone.
         uint8_t image[5] = {1, 0, 1, 0, 9};
         PutImage(0, 0, image, 5);
       },
       grError},
      {[] { ImageSize(0, 0, 70000, 0); }, grError},
      {[] { SetColor(99); }, grOk},
      {[] { Line(INT_MIN, 100, INT_MAX, 100); }, grOk},
  };
  for (const Case& c : cases) {
    c.call();
    EXPECT_EQ(GraphResult(), c.result);
    EXPECT_EQ(GraphResult(), grOk);
  }
  EXPECT_EQ(Px(0, 0), 0);  // the refused PutImage drew nothing
}

TEST_F(GraphImage, ImageSizeCountsEdgesIncluded) {
  EXPECT_EQ(ImageSize(0, 0, 213, 160), 4u + 214u * 161u);
  EXPECT_EQ(ImageSize(213, 160, 0, 0), 4u + 214u * 161u);
  EXPECT_EQ(ImageSize(5, 5, 5, 5), 5u);
  EXPECT_EQ(ImageSize(-10, -10, 700, 500), 4u + 711u * 511u);
  // 65535 is the largest side the header's 16 bits can hold. The total, 4294836229, still fits in
  // 32 unsigned bits.
  EXPECT_EQ(ImageSize(0, 0, 65534, 65534), 4u + 65535u * 65535u);
  EXPECT_EQ(GraphResult(), grOk);
  // This width is 4294967296, far too wide for the header, so the size comes back as 0 with an
  // error.
  EXPECT_EQ(ImageSize(INT_MIN, 0, INT_MAX, 0), 0u);
  EXPECT_EQ(GraphResult(), grError);
}

TEST_F(GraphImage, GetImageThenPutImageCopiesTheRectangle) {
  Paint(100, 80, 313, 240);
  std::vector<uint8_t> buffer(ImageSize(100, 80, 313, 240));
  GetImage(313, 240, 100, 80, buffer.data());  // corners in any order
  ClearDevice();
  PutImage(300, 200, buffer.data(), CopyPut);
  for (int y = 0; y < 161; ++y)
    for (int x = 0; x < 214; ++x) ASSERT_EQ(Px(300 + x, 200 + y), Pattern(100 + x, 80 + y));
  // Since Pattern is never 0 here, this count shows that nothing was drawn outside the rectangle.
  EXPECT_EQ(CountNonZero(), 214 * 161);
}

TEST_F(GraphImage, PutImageModesCombineWithTheScreen) {
  // A 16 x 16 image of every colour against a screen of every colour.
  std::vector<uint8_t> image(ImageSize(0, 0, 15, 15));
  // Columns carry the image's colour and rows the screen's, so 16 x 16 pixels cover all 256 pairs.
  // With screen 12 and image 10, XorPut gives 6, OrPut 14, AndPut 8 and NotPut 5.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) PutPixel(x, y, static_cast<uint16_t>(x));
  GetImage(0, 0, 15, 15, image.data());
  struct Case {
    uint16_t mode;
    uint8_t (*combine)(uint8_t screen, uint8_t image);
  } cases[] = {
      {CopyPut, [](uint8_t, uint8_t s) { return s; }},
      {XorPut, [](uint8_t d, uint8_t s) { return static_cast<uint8_t>(d ^ s); }},
      {OrPut, [](uint8_t d, uint8_t s) { return static_cast<uint8_t>(d | s); }},
      {AndPut, [](uint8_t d, uint8_t s) { return static_cast<uint8_t>(d & s); }},
      {NotPut, [](uint8_t, uint8_t s) { return static_cast<uint8_t>(~s & 15); }},
  };
  for (const Case& c : cases) {
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) PutPixel(100 + x, 100 + y, static_cast<uint16_t>(y));
    PutImage(100, 100, image.data(), c.mode);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        ASSERT_EQ(Px(100 + x, 100 + y), c.combine(static_cast<uint8_t>(y), static_cast<uint8_t>(x)))
            << "mode " << c.mode << " screen " << y << " image " << x;
  }
  // Xor twice puts the screen back: how a moving marker is drawn and erased.
  PutImage(200, 200, image.data(), XorPut);
  PutImage(200, 200, image.data(), XorPut);
  for (int x = 0; x < 16; ++x) EXPECT_EQ(Px(200 + x, 205), 0);
}

TEST_F(GraphImage, PutImageClipsAtEveryEdge) {
  Paint(0, 0, 19, 19);
  std::vector<uint8_t> buffer(ImageSize(0, 0, 19, 19));
  GetImage(0, 0, 19, 19, buffer.data());
  // The visible field counts the pixels of the 20 x 20 image left on the screen: at (630, 470) 10
  // columns by 10 rows, at (-15, 200) 5 by 20, at (-19, -19) the bottom right pixel alone.
  struct Case {
    int x, y;
    int visible;
  } cases[] = {{630, 470, 100}, {-10, -10, 100}, {-15, 200, 100}, {300, 475, 100},
               {640, 0, 0},     {-20, 0, 0},     {0, 480, 0},     {INT_MIN, INT_MIN, 0},
               {INT_MAX, 0, 0}, {-19, -19, 1}};
  for (const Case& c : cases) {
    ClearDevice();
    PutImage(c.x, c.y, buffer.data(), CopyPut);
    EXPECT_EQ(CountNonZero(), c.visible) << c.x << "," << c.y;
    // The sums are made in long because INT_MAX + 20 overflows int. For an image wholly off the
    // screen the loops check no pixel, and the count above is the only test.
    for (int y = std::max(c.y, 0); y < std::min<long>(long{c.y} + 20, kScreenHeight); ++y)
      for (int x = std::max(c.x, 0); x < std::min<long>(long{c.x} + 20, kScreenWidth); ++x)
        ASSERT_EQ(Px(x, y), Pattern(x - c.x, y - c.y));
  }
}

TEST_F(GraphImage, GetImageStoresOffScreenPixelsAsBlack) {
  Paint(0, 0, 9, 9);
  std::vector<uint8_t> buffer(ImageSize(-5, -5, 9, 9));
  // 0xEE is no colour from 0 to 15, so a byte that GetImage failed to write would show.
  std::fill(buffer.begin(), buffer.end(), 0xEE);
  GetImage(-5, -5, 9, 9, buffer.data());
  const uint8_t* pixels = buffer.data() + 4;
  for (int y = 0; y < 15; ++y)
    for (int x = 0; x < 15; ++x)
      EXPECT_EQ(pixels[y * 15 + x], (x < 5 || y < 5) ? 0 : Pattern(x - 5, y - 5));
}

TEST_F(GraphImage, ImagesAreReadOnlyAsFarAsTheirHeaderSays) {
  // The widest image the header can describe, one row, in a buffer of exactly
  // its size: wherever it is put, no byte past its end is read.
  std::vector<uint8_t> wide(ImageSize(0, 0, 65534, 0));
  wide[0] = 0xFF, wide[1] = 0xFF, wide[2] = 1, wide[3] = 0;
  for (size_t i = 4; i < wide.size(); ++i) wide[i] = static_cast<uint8_t>(i);
  // Put at -65534, only the last pixel reaches the screen, at x 0. The puts after it do not touch
  // that column, so the check below finds the pixel from byte 65538, whose low four bits are 2.
  for (int x : {0, -65000, -65534, 639, INT_MIN, INT_MAX}) PutImage(x, 10, wide.data(), CopyPut);
  EXPECT_EQ(Px(0, 10), (4 + 65534) & 15);

  // Colours beyond 15 in a foreign buffer still leave the screen in 0..15.
  const uint8_t odd[4 + 4] = {2, 0, 2, 0, 0xFF, 0x10, 0x8F, 0x21};
  // Each byte is cut to its low four bits: 0xFF to 15, 0x10 to 0, 0x8F to 15 and 0x21 to 1.
  PutImage(50, 50, odd, CopyPut);
  EXPECT_EQ(Px(50, 50), 15);
  EXPECT_EQ(Px(51, 50), 0);
  EXPECT_EQ(Px(50, 51), 15);
  EXPECT_EQ(Px(51, 51), 1);

  // A header of no width or no height draws nothing.
  ClearDevice();
  // Width 0 and height 5, with no pixel bytes behind the header, so there is nothing PutImage may
  // read after it.
  const uint8_t empty[4] = {0, 0, 5, 0};
  PutImage(0, 0, empty, CopyPut);
  EXPECT_EQ(CountNonZero(), 0);
}

}  // namespace
