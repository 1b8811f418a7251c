// GetImage and PutImage: rectangles of the screen saved and put back.
#include <algorithm>
#include <cstring>

#include "platform/graph.h"
#include "platform/graph_raster.h"

using namespace raster;

// ---------------------------------------------------------------------------
// Images: a 4-byte header (width, height, 16 bits each, low byte first) and
// then the pixels row by row, one colour number a byte.

namespace {

constexpr uint32_t kImageHeaderBytes = 4;
constexpr uint32_t kMaxImageSide = 0xFFFF;

bool ImageSides(int x1, int y1, int x2, int y2, uint32_t& w, uint32_t& h) {
  const int64_t dw = static_cast<int64_t>(x2) - x1, dh = static_cast<int64_t>(y2) - y1;
  const int64_t width = (dw < 0 ? -dw : dw) + 1, height = (dh < 0 ? -dh : dh) + 1;
  if (width > kMaxImageSide || height > kMaxImageSide) return false;
  w = static_cast<uint32_t>(width);
  h = static_cast<uint32_t>(height);
  return true;
}

// One row of PutImage, eight pixels at a time; colours stay within 0..15
// whatever the buffer holds.
template <uint16_t kMode>
uint64_t Combine(uint64_t screen, uint64_t image) {
  constexpr uint64_t kLow = 0x0F0F0F0F0F0F0F0F;
  switch (kMode) {
    case CopyPut:
      return image & kLow;
    case XorPut:
      return (screen ^ image) & kLow;
    case OrPut:
      return (screen | image) & kLow;
    case AndPut:
      return screen & image & kLow;
    default:
      return ~image & kLow;
  }
}

template <uint16_t kMode>
void CombineRow(uint8_t* dst, const uint8_t* src, size_t count) {
  size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    uint64_t screen, image;
    std::memcpy(&screen, dst + i, 8);
    std::memcpy(&image, src + i, 8);
    screen = Combine<kMode>(screen, image);
    std::memcpy(dst + i, &screen, 8);
  }
  for (; i < count; ++i) dst[i] = static_cast<uint8_t>(Combine<kMode>(dst[i], src[i]));
}

}  // namespace

// A rectangle too large to describe in the header has no size: 0 and an error.
uint32_t ImageSize(int x1, int y1, int x2, int y2) {
  uint32_t w, h;
  if (!ImageSides(x1, y1, x2, y2, w, h)) {
    g.result = grError;
    return 0;
  }
  return kImageHeaderBytes + w * h;
}

// Pixels of the rectangle that lie off the screen are stored as colour 0.
void GetImage(int x1, int y1, int x2, int y2, void* buffer) {
  uint32_t w, h;
  if (buffer == nullptr || !ImageSides(x1, y1, x2, y2, w, h)) {
    g.result = grError;
    return;
  }
  const int64_t left = std::min(x1, x2), top = std::min(y1, y2);
  uint8_t* out = static_cast<uint8_t*>(buffer);
  out[0] = static_cast<uint8_t>(w);
  out[1] = static_cast<uint8_t>(w >> 8);
  out[2] = static_cast<uint8_t>(h);
  out[3] = static_cast<uint8_t>(h >> 8);
  uint8_t* pixels = out + kImageHeaderBytes;
  const int64_t vx0 = std::max<int64_t>(left, 0), vx1 = std::min<int64_t>(left + w - 1, kWidth - 1);
  for (uint32_t r = 0; r < h; ++r) {
    uint8_t* row = pixels + static_cast<size_t>(r) * w;
    const int64_t y = top + r;
    if (y < 0 || y >= kHeight || vx0 > vx1) {
      std::memset(row, 0, w);
      continue;
    }
    std::memset(row, 0, static_cast<size_t>(vx0 - left));
    std::memcpy(row + (vx0 - left), fb + y * kWidth + vx0, static_cast<size_t>(vx1 - vx0 + 1));
    std::memset(row + (vx1 - left + 1), 0, static_cast<size_t>(left + w - 1 - vx1));
  }
}

void PutImage(int x, int y, const void* buffer, uint16_t mode) {
  if (buffer == nullptr || mode > NotPut) {
    g.result = grError;
    return;
  }
  Touch();
  const uint8_t* in = static_cast<const uint8_t*>(buffer);
  const int64_t w = in[0] | (in[1] << 8), h = in[2] | (in[3] << 8);
  const uint8_t* pixels = in + kImageHeaderBytes;
  const int64_t x0 = std::max<int64_t>(x, 0),
                x1 = std::min<int64_t>(int64_t{x} + w - 1, kWidth - 1);
  const int64_t y0 = std::max<int64_t>(y, 0),
                y1 = std::min<int64_t>(int64_t{y} + h - 1, kHeight - 1);
  if (x0 > x1) return;
  const size_t count = static_cast<size_t>(x1 - x0 + 1);
  for (int64_t sy = y0; sy <= y1; ++sy) {
    const uint8_t* src = pixels + (sy - y) * w + (x0 - x);
    uint8_t* dst = fb + sy * kWidth + x0;
    switch (mode) {
      case CopyPut:
        CombineRow<CopyPut>(dst, src, count);
        break;
      case XorPut:
        CombineRow<XorPut>(dst, src, count);
        break;
      case OrPut:
        CombineRow<OrPut>(dst, src, count);
        break;
      case AndPut:
        CombineRow<AndPut>(dst, src, count);
        break;
      default:
        CombineRow<NotPut>(dst, src, count);
        break;
    }
  }
}
