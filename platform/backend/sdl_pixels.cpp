#include "platform/backend/sdl_pixels.h"

#include <array>
#include <bit>
#include <cstring>

#include "platform/palette.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define QEZ_PIXELS_SSSE3 1
#endif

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

void PairsToArgb(const uint8_t* in, int count, uint32_t* out) {
  int i = 0;
  for (; i + 1 < count; i += 2) {
    uint64_t pair = kTable.pairs[(in[i] & 15u) | (in[i + 1] & 15u) << 4];
    std::memcpy(out + i, &pair, sizeof pair);
  }
  if (i < count) out[i] = PairTable::Argb(in[i] & 15);
}

#ifdef QEZ_PIXELS_SSSE3
// Sixteen pixels a step: one byte shuffle looks up a colour component for
// sixteen colour numbers at once, and two rounds of interleaving make the
// blue, green, red, alpha bytes of each pixel.
struct ComponentTables {
  alignas(16) uint8_t blue[16], green[16], red[16];
  constexpr ComponentTables() : blue{}, green{}, red{} {
    for (int c = 0; c < 16; ++c) {
      blue[c] = static_cast<uint8_t>(kPalette[c]);
      green[c] = static_cast<uint8_t>(kPalette[c] >> 8);
      red[c] = static_cast<uint8_t>(kPalette[c] >> 16);
    }
  }
};
constexpr ComponentTables kComponents;

__attribute__((target("ssse3"))) void ShuffleToArgb(const uint8_t* in, int count, uint32_t* out) {
  const __m128i b_table = _mm_load_si128(reinterpret_cast<const __m128i*>(kComponents.blue));
  const __m128i g_table = _mm_load_si128(reinterpret_cast<const __m128i*>(kComponents.green));
  const __m128i r_table = _mm_load_si128(reinterpret_cast<const __m128i*>(kComponents.red));
  const __m128i low_nibble = _mm_set1_epi8(0x0F);
  const __m128i alpha = _mm_set1_epi8(static_cast<char>(0xFF));
  int i = 0;
  for (; i + 16 <= count; i += 16) {
    __m128i colours =
        _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i)), low_nibble);
    __m128i b = _mm_shuffle_epi8(b_table, colours);
    __m128i g = _mm_shuffle_epi8(g_table, colours);
    __m128i r = _mm_shuffle_epi8(r_table, colours);
    __m128i bg_low = _mm_unpacklo_epi8(b, g), bg_high = _mm_unpackhi_epi8(b, g);
    __m128i ra_low = _mm_unpacklo_epi8(r, alpha), ra_high = _mm_unpackhi_epi8(r, alpha);
    auto* o = reinterpret_cast<__m128i*>(out + i);
    _mm_storeu_si128(o + 0, _mm_unpacklo_epi16(bg_low, ra_low));
    _mm_storeu_si128(o + 1, _mm_unpackhi_epi16(bg_low, ra_low));
    _mm_storeu_si128(o + 2, _mm_unpacklo_epi16(bg_high, ra_high));
    _mm_storeu_si128(o + 3, _mm_unpackhi_epi16(bg_high, ra_high));
  }
  PairsToArgb(in + i, count - i, out + i);
}

bool DetectSsse3() {
  __builtin_cpu_init();  // this runs among the static constructors
  return __builtin_cpu_supports("ssse3");
}
const bool kHaveSsse3 = DetectSsse3();
#endif

}  // namespace

void ToArgb(const uint8_t* in, int count, uint32_t* out) {
#ifdef QEZ_PIXELS_SSSE3
  if (kHaveSsse3) return ShuffleToArgb(in, count, out);
#endif
  PairsToArgb(in, count, out);
}

}  // namespace sdl_pixels
