// Where the 640x480 screen goes in the window, and back from window points to
// screen pixels. Pure functions, so the geometry can be checked without a
// window.
#pragma once

namespace sdl_view {

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Rect&) const = default;
};

// The window's size as a multiple of 640x480: `requested` (--scale) when
// given, else 2; made smaller until the desktop's usable area holds it, and 1
// when not even 2 fits.
int ChooseWindowScale(int requested, int desktop_w, int desktop_h);

// The part of an output of out_w x out_h pixels that shows the screen: 4:3,
// centred, black bars on the other sides. A whole multiple of 640x480 when one
// fills nearly all the space (pixels all the same size), else the largest 4:3
// rectangle that fits.
Rect ScreenRect(int out_w, int out_h);

// A point of the window (window coordinates, which can differ from output
// pixels on high-density displays) to a screen pixel, clamped to the screen:
// a point on the black bars goes to the nearest edge.
void WindowToScreen(double window_x, double window_y, int window_w, int window_h, int out_w,
                    int out_h, int& screen_x, int& screen_y);

}  // namespace sdl_view
