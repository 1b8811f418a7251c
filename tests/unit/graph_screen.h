// What the graphics tests read back from the framebuffer.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <ostream>

#include "platform/graph.h"

namespace graph_screen {

inline uint8_t Px(int x, int y) {
  return Framebuffer()[y * kScreenWidth + x];
}

inline int Count(uint8_t colour) {
  return static_cast<int>(
      std::count(Framebuffer(), Framebuffer() + kScreenWidth * kScreenHeight, colour));
}

inline int CountNonZero() {
  return kScreenWidth * kScreenHeight - Count(0);
}

struct Box {
  int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
  bool operator==(const Box&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Box& b) {
  return out << "(" << b.x0 << "," << b.y0 << ")-(" << b.x1 << "," << b.y1 << ")";
}

// The smallest rectangle holding every pixel that is not black.
inline Box NonZeroBounds() {
  Box b;
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x)
      if (Px(x, y))
        b = {std::min(b.x0, x), std::min(b.y0, y), std::max(b.x1, x), std::max(b.y1, y)};
  return b;
}

// A screen opened with the defaults, no error pending.
inline void OpenScreen() {
  int16_t driver = 0, mode = 0;
  InitGraph(driver, mode, "");
  GraphResult();
}

}  // namespace graph_screen
