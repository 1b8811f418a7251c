#include "platform/backend/sdl_pixels.h"

#include <array>
#include <bit>
#include <cstring>

#include "platform/palette.h"

namespace sdl_pixels {
namespace {

// Two pixels a lookup: the table of every pair of colours is 2 KB and stays in
// the first-level cache, and halves the loads and stores of a frame.
struct PairTable {
  std::array<uint64_t, 256> pairs{};
  constexpr PairTable() {
    for (int first = 0; first < 16; ++first)
      for (int second = 0; second < 16; ++second)
        pairs[static_cast<size_t>(first | second << 4)] = Pair(Argb(first), Argb(second));
  }
  // The first pixel at the lower address, whatever the byte order.
  static constexpr uint64_t Pair(uint32_t first, uint32_t second) {
    if constexpr (std::endian::native == std::endian::little)
      return first | static_cast<uint64_t>(second) << 32;
    else
      return second | static_cast<uint64_t>(first) << 32;
  }
  static constexpr uint32_t Argb(int colour) { return 0xFF000000u | kPalette[colour]; }
};

constexpr PairTable kTable;

}  // namespace

void ToArgb(const uint8_t* in, int count, uint32_t* out) {
  int i = 0;
  for (; i + 1 < count; i += 2) {
    uint64_t pair = kTable.pairs[(in[i] & 15u) | (in[i + 1] & 15u) << 4];
    std::memcpy(out + i, &pair, sizeof pair);
  }
  if (i < count) out[i] = PairTable::Argb(in[i] & 15);
}

}  // namespace sdl_pixels
