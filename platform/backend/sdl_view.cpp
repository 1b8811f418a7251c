/*
 * Fits the 640x480 screen into a window and maps window points back onto it. WindowToScreen gets
 * its rectangle from ScreenRect, so both directions agree on scale and bars as long as they are
 * given the same output size.
 */
#include "platform/backend/sdl_view.h"

#include <algorithm>
#include <cmath>

#include "platform/graph.h"

namespace sdl_view {
namespace {
// A whole multiple is kept when it fills at least 7/8 of the fitted size: a
// little more black border is a fair price for even pixels.
constexpr double kWholeMultipleShare = 7.0 / 8.0;
}  // namespace

int ChooseWindowScale(int requested, int desktop_w, int desktop_h) {
  // With 3 requested on a 1920x1080 desktop, 1440 lines do not fit, so the result is 2 (1280x960).
  for (int scale = requested > 0 ? requested : 2; scale > 1; --scale)
    if (kScreenWidth * scale <= desktop_w && kScreenHeight * scale <= desktop_h) return scale;
  return 1;
}

Rect ScreenRect(int out_w, int out_h) {
  if (out_w <= 0 || out_h <= 0) return {};
  double fit = std::min(static_cast<double>(out_w) / kScreenWidth,
                        static_cast<double>(out_h) / kScreenHeight);
  int whole = static_cast<int>(fit);
  int w, h;
  // At 1400x1000 the fit is about 2.08 and 2 passes 7/8 of it, giving 1280x960; at 1200x900 the
  // fit is 1.875, 1 falls short of 1.64, and the picture fills 1200x900.
  if (whole >= 1 && whole >= fit * kWholeMultipleShare) {
    w = kScreenWidth * whole;
    h = kScreenHeight * whole;
  } else if (out_w * kScreenHeight <= out_h * kScreenWidth) {
    w = out_w;
    h = std::max(1, out_w * kScreenHeight / kScreenWidth);
  } else {
    h = out_h;
    w = std::max(1, out_h * kScreenWidth / kScreenHeight);
  }
  return {(out_w - w) / 2, (out_h - h) / 2, w, h};
}

void WindowToScreen(double window_x, double window_y, int window_w, int window_h, int out_w,
                    int out_h, int& screen_x, int& screen_y) {
  Rect r = ScreenRect(out_w, out_h);
  if (window_w <= 0 || window_h <= 0 || r.w <= 0 || r.h <= 0) {
    screen_x = screen_y = 0;
    return;
  }
  double out_x = window_x * out_w / window_w;
  double out_y = window_y * out_h / window_h;
  // For a 1920x1080 window and output the picture is 1280x960 at (320, 60): x 960 gives 320, while
  // x 100 gives -110, clamped to 0.
  auto x = static_cast<long>(std::floor((out_x - r.x) * kScreenWidth / r.w));
  auto y = static_cast<long>(std::floor((out_y - r.y) * kScreenHeight / r.h));
  screen_x = static_cast<int>(std::clamp<long>(x, 0, kScreenWidth - 1));
  screen_y = static_cast<int>(std::clamp<long>(y, 0, kScreenHeight - 1));
}

}  // namespace sdl_view
