// qez-icon: turns a screen with the mascot drawn on it into the program's
// icons, square, on a transparent background, at the sizes desktops ask for.
// Usage: qez-icon SCREEN.png SIZE OUT.png [SIZE OUT.png ...]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/png.h"
#include "platform/palette.h"

namespace {

// The black around the picture is the background, and so is a black gap the
// picture closes in (between a wing and a tail); small black parts (an eye's
// pupil) belong to the picture.
constexpr size_t kLargestBlackPart = 256;

std::vector<bool> OpaqueMask(const std::vector<uint8_t>& pixels, int w, int h) {
  std::vector<bool> seen(pixels.size(), false), opaque(pixels.size(), false);
  for (size_t i = 0; i < pixels.size(); ++i) opaque[i] = pixels[i] < 16;
  for (size_t start = 0; start < pixels.size(); ++start) {
    if (seen[start] || pixels[start] != 0) continue;
    // One black part, found by filling from start.
    std::vector<size_t> part{start}, todo{start};
    seen[start] = true;
    bool edge = false;
    while (!todo.empty()) {
      size_t i = todo.back();
      todo.pop_back();
      int x = static_cast<int>(i % w), y = static_cast<int>(i / w);
      edge = edge || x == 0 || y == 0 || x == w - 1 || y == h - 1;
      const int next[4][2] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
      for (const auto& n : next) {
        if (n[0] < 0 || n[1] < 0 || n[0] >= w || n[1] >= h) continue;
        size_t j = static_cast<size_t>(n[1]) * w + n[0];
        if (seen[j] || pixels[j] != 0) continue;
        seen[j] = true;
        todo.push_back(j);
        part.push_back(j);
      }
    }
    if (edge || part.size() > kLargestBlackPart)
      for (size_t i : part) opaque[i] = false;
  }
  return opaque;
}

struct Square {
  double x = 0, y = 0, side = 0;
};

// The smallest square around the picture, centred on it, with a thin margin
// so that the outline does not touch the icon's edge.
bool Frame(const std::vector<bool>& opaque, int w, int h, Square& square) {
  int x1 = w, y1 = h, x2 = -1, y2 = -1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (opaque[static_cast<size_t>(y) * w + x]) {
        x1 = std::min(x1, x), x2 = std::max(x2, x);
        y1 = std::min(y1, y), y2 = std::max(y2, y);
      }
  if (x2 < 0) return false;
  double side = std::max(x2 - x1 + 1, y2 - y1 + 1) * 17.0 / 16.0;
  square = {(x1 + x2 + 1) / 2.0 - side / 2, (y1 + y2 + 1) / 2.0 - side / 2, side};
  return true;
}

// Each icon pixel averages a grid of points of the screen: colours weighted
// by their opacity, so the edge blends into transparency and not into black.
std::vector<uint8_t> Scale(const std::vector<uint8_t>& pixels, const std::vector<bool>& opaque,
                           int w, int h, const Square& square, int size) {
  const double step = square.side / size;
  const int points = std::clamp(static_cast<int>(step * 2) + 1, 4, 16);
  std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4, 0);
  for (int oy = 0; oy < size; ++oy)
    for (int ox = 0; ox < size; ++ox) {
      double r = 0, g = 0, b = 0, covered = 0;
      for (int sy = 0; sy < points; ++sy)
        for (int sx = 0; sx < points; ++sx) {
          int x = static_cast<int>(square.x + (ox + (sx + 0.5) / points) * step);
          int y = static_cast<int>(square.y + (oy + (sy + 0.5) / points) * step);
          if (x < 0 || y < 0 || x >= w || y >= h) continue;
          size_t i = static_cast<size_t>(y) * w + x;
          if (!opaque[i]) continue;
          uint32_t c = kPalette[pixels[i]];
          r += (c >> 16) & 0xFF, g += (c >> 8) & 0xFF, b += c & 0xFF, covered += 1;
        }
      if (covered == 0) continue;
      uint8_t* out = &rgba[(static_cast<size_t>(oy) * size + ox) * 4];
      out[0] = static_cast<uint8_t>(r / covered + 0.5);
      out[1] = static_cast<uint8_t>(g / covered + 0.5);
      out[2] = static_cast<uint8_t>(b / covered + 0.5);
      out[3] = static_cast<uint8_t>(255.0 * covered / (points * points) + 0.5);
    }
  return rgba;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || argc % 2 != 0) {
    std::fprintf(stderr, "usage: qez-icon SCREEN.png SIZE OUT.png [SIZE OUT.png ...]\n");
    return 2;
  }
  std::vector<uint8_t> pixels;
  int w = 0, h = 0;
  if (!png::ReadIndexed(argv[1], kPalette, pixels, w, h)) {
    std::fprintf(stderr, "qez-icon: cannot read %s\n", argv[1]);
    return 1;
  }
  std::vector<bool> opaque = OpaqueMask(pixels, w, h);
  Square square;
  if (!Frame(opaque, w, h, square)) {
    std::fprintf(stderr, "qez-icon: %s shows no picture\n", argv[1]);
    return 1;
  }
  for (int i = 2; i + 1 < argc; i += 2) {
    int size = std::atoi(argv[i]);
    if (size < 8 || size > 1024) {
      std::fprintf(stderr, "qez-icon: a size from 8 to 1024, not '%s'\n", argv[i]);
      return 2;
    }
    if (!png::WriteRgba(argv[i + 1], Scale(pixels, opaque, w, h, square, size).data(), size,
                        size)) {
      std::fprintf(stderr, "qez-icon: cannot write %s\n", argv[i + 1]);
      return 1;
    }
  }
  return 0;
}
