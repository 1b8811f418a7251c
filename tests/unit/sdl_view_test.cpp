#include "platform/backend/sdl_view.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/backend/sdl.h"
#include "platform/backend/sdl_bench.h"
#include "platform/backend/sdl_screen.h"
#include "platform/graph.h"
#include "platform/palette.h"

namespace {

using sdl_view::Rect;

// Twice the screen by default; a larger --scale than the display holds gives
// the largest that fits.
TEST(SdlView, DefaultWindowIsTwiceTheScreenWhenTheDesktopHoldsIt) {
  const struct {
    int requested, desktop_w, desktop_h, scale;
  } kCases[] = {
      {0, 1920, 1050, 2}, {0, 1280, 960, 2},  {0, 1279, 1050, 1}, {0, 1920, 959, 1},
      {0, 1366, 738, 1},  {0, 600, 400, 1},   {0, 3840, 2100, 2}, {1, 3840, 2100, 1},
      {3, 1366, 738, 1},  {3, 1920, 1050, 2}, {3, 1920, 1440, 3}, {16, 3840, 2160, 4},
      {5, 600, 400, 1},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(sdl_view::ChooseWindowScale(c.requested, c.desktop_w, c.desktop_h), c.scale)
        << c.requested << " on " << c.desktop_w << "x" << c.desktop_h;
}

TEST(SdlView, ScreenKeepsItsShapeAndPrefersWholeMultiples) {
  const struct {
    int out_w, out_h;
    Rect rect;
  } kCases[] = {
      {640, 480, {0, 0, 640, 480}},
      {1280, 960, {0, 0, 1280, 960}},
      {1920, 1080, {320, 60, 1280, 960}},  // 2x fills 8/9 of the height: kept
      {2560, 1440, {320, 0, 1920, 1440}},  // exactly 3x
      {1366, 768, {171, 0, 1024, 768}},    // 1x would waste a third: fitted
      {1280, 800, {107, 0, 1066, 800}},    // pillarbox
      {1000, 1000, {0, 125, 1000, 750}},   // letterbox
      {320, 240, {0, 0, 320, 240}},        // smaller than the screen
      {1300, 970, {10, 5, 1280, 960}},     // a few pixels more than 2x
      {0, 480, {0, 0, 0, 0}},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(sdl_view::ScreenRect(c.out_w, c.out_h), c.rect) << c.out_w << "x" << c.out_h;
}

TEST(SdlView, WindowPointsMapToScreenPixels) {
  const struct {
    double x, y;
    int window_w, window_h, out_w, out_h;
    int screen_x, screen_y;
  } kCases[] = {
      {0, 0, 640, 480, 640, 480, 0, 0},
      {639.9, 479.9, 640, 480, 640, 480, 639, 479},
      {641, 481, 1280, 960, 1280, 960, 320, 240},
      {1279, 959, 1280, 960, 1280, 960, 639, 479},
      // Full HD: 2x with bars of 320 at the sides and 60 above and below.
      {320, 60, 1920, 1080, 1920, 1080, 0, 0},
      {321, 61, 1920, 1080, 1920, 1080, 0, 0},
      {322, 62, 1920, 1080, 1920, 1080, 1, 1},
      {1599, 1019, 1920, 1080, 1920, 1080, 639, 479},
      // On the black bars: the nearest edge.
      {10, 500, 1920, 1080, 1920, 1080, 0, 220},
      {1900, 1070, 1920, 1080, 1920, 1080, 639, 479},
      {-5, -5, 640, 480, 640, 480, 0, 0},
      // A fitted, fractional scale (1024x768 at 171, 0).
      {171 + 512, 384, 1366, 768, 1366, 768, 320, 240},
      // High density: the window is half the output's pixels.
      {320, 240, 640, 480, 1280, 960, 320, 240},
      {480, 270, 960, 540, 1920, 1080, 320, 240},
      {800, 510, 960, 540, 1920, 1080, 639, 479},
  };
  for (const auto& c : kCases) {
    int x = -1, y = -1;
    sdl_view::WindowToScreen(c.x, c.y, c.window_w, c.window_h, c.out_w, c.out_h, x, y);
    EXPECT_EQ(x, c.screen_x) << c.x << "," << c.y << " in " << c.out_w << "x" << c.out_h;
    EXPECT_EQ(y, c.screen_y) << c.x << "," << c.y << " in " << c.out_w << "x" << c.out_h;
  }
}

// The window's surface against the framebuffer, pixel for pixel, where the
// picture lands (SDL's dummy video driver: a window in memory).
void ExpectWindowShowsTheScreen(const char* when) {
  int out_w = 0, out_h = 0;
  sdl_screen::OutputSize(out_w, out_h);
  const Rect r = sdl_view::ScreenRect(out_w, out_h);
  ASSERT_GT(r.w, 0);
  const uint8_t* fb = Framebuffer();
  int wrong = 0;
  for (int y = 0; y < out_h; ++y)
    for (int x = 0; x < out_w; ++x) {
      bool inside = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
      uint32_t want = 0;
      if (inside)
        want = kPalette[fb[(y - r.y) * kScreenHeight / r.h * kScreenWidth +
                           (x - r.x) * kScreenWidth / r.w] &
                        15];
      if (sdl_screen::PixelAt(x, y) != want && ++wrong < 5)
        ADD_FAILURE() << when << ": pixel " << x << "," << y;
    }
  EXPECT_EQ(wrong, 0) << when;
}

TEST(SdlScreen, PresentingOnlyWhatChangedShowsWhatAWholePresentShows) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  std::string error;
  ASSERT_TRUE(sdl_backend::OpenWindowOnly(1, error)) << error;
  int16_t driver = 0, mode = 0;
  InitGraph(driver, mode, "");
  for (int c = 0; c < 16; ++c) {  // every colour number
    SetFillStyle(SolidFill, static_cast<uint16_t>(c));
    Bar(c * 40, 0, c * 40 + 39, kScreenHeight - 1);
  }
  sdl_backend::PresentNow(true);
  ExpectWindowShowsTheScreen("whole");
  // Changes of one pixel, a corner, a bar across: each shown alone.
  const struct {
    int x0, y0, x1, y1, colour;
  } kChanges[] = {{0, 0, 0, 0, White},
                  {639, 479, 639, 479, Black},
                  {100, 200, 539, 223, Yellow},
                  {5, 7, 5, 470, LightRed}};
  for (const auto& c : kChanges) {
    SetFillStyle(SolidFill, static_cast<uint16_t>(c.colour));
    Bar(c.x0, c.y0, c.x1, c.y1);
    sdl_backend::PresentNow(false);
    ExpectWindowShowsTheScreen("after a change");
  }
  sdl_backend::Close();
  unsetenv("SDL_VIDEODRIVER");
}

}  // namespace
