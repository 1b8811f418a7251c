// The 6-byte real: its byte layout, its rounding, and the timer divisor and
// pitch it gives the tune player where double arithmetic would not.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/devices/pit.h"
#include "platform/machine.h"
#include "sound/real6.h"
#include "sound/tune_player.h"

namespace {

// Pins down the 6-byte real and what the tune player computes with it. Literal bytes fix the
// layout, pseudo-random operands compare the four operations with long double results rounded to
// 40 bits, and the last test runs the arithmetic through SetTempo and PitchHz to the timer divisor
// and whole hertz.
Real6 Bytes(uint8_t e, uint8_t b1, uint8_t b2, uint8_t b3, uint8_t b4, uint8_t b5) {
  return Real6{{e, b1, b2, b3, b4, b5}};
}

TEST(Real6, ByteLayout) {
  // The first byte is the exponent, 0x81 for 1.0, and the leading mantissa bit is implied, its
  // place taken by the sign. 1193180 is 0x1234DC, between 2^20 and 2^21, so the exponent is 0x95.
  // Shifted up to 32 bits the mantissa is 0x91A6E000; its top bit stays set only because the
  // number is negative.
  struct Case {
    double value;
    Real6 bytes;
  } cases[] = {
      {0.0, Bytes(0, 0, 0, 0, 0, 0)},
      {1.0, Bytes(0x81, 0, 0, 0, 0, 0)},
      {2.0, Bytes(0x82, 0, 0, 0, 0, 0)},
      {0.5, Bytes(0x80, 0, 0, 0, 0, 0)},
      {-1.0, Bytes(0x81, 0, 0, 0, 0, 0x80)},
      {3.0, Bytes(0x82, 0, 0, 0, 0, 0x40)},
      {1.0 + std::ldexp(1.0, -39), Bytes(0x81, 1, 0, 0, 0, 0)},
      {-1193180.0, Bytes(0x95, 0, 0, 0xE0, 0xA6, 0x91)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RealFromDouble(c.value), c.bytes) << c.value;
    EXPECT_EQ(RealToDouble(c.bytes), c.value);
  }
  EXPECT_EQ(kRealOne, RealFromInt(1));
  EXPECT_EQ(RealFromInt(-1193180), RealFromDouble(-1193180.0));
}

TEST(Real6, EachResultIsRoundedToTheNearestReal) {
  // Against long double, whose 64-bit mantissa holds these results closely
  // enough that rounding it to 40 bits gives the nearest real.
  uint32_t seed = 12345;
  auto next = [&] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int32_t>(seed >> 8) - (1 << 22);
  };
  for (int i = 0; i < 300; ++i) {
    // Setting the lowest bit keeps the divisor from being 0.
    Real6 a = RealDiv(RealFromInt(next()), RealFromInt(next() | 1));
    Real6 b = RealDiv(RealFromInt(next()), RealFromInt(next() | 1));
    long double x = RealToDouble(a), y = RealToDouble(b);
    auto nearest = [](long double v) {
      int e = 0;
      long double m = std::frexp(v, &e);
      // frexp gives a magnitude from 0.5 up to 1, so 2^40 times it is a 40-bit integer to round.
      return static_cast<double>(std::ldexp(std::round(std::ldexp(m, 40)), e - 40));
    };
    EXPECT_EQ(RealToDouble(RealMul(a, b)), nearest(x * y));
    EXPECT_EQ(RealToDouble(RealDiv(a, b)), nearest(x / y));
    EXPECT_EQ(RealToDouble(RealAdd(a, b)), nearest(x + y));
    EXPECT_EQ(RealToDouble(RealSub(a, b)), nearest(x - y));
  }
}

TEST(Real6, CompareAndRound) {
  EXPECT_EQ(RealCompare(RealFromInt(2), kRealOne), 1);
  EXPECT_EQ(RealCompare(RealFromInt(-2), RealFromInt(-1)), -1);
  EXPECT_EQ(RealCompare(Real6{}, RealFromDouble(-0.0)), 0);
  // Halves go away from zero, and a value too large for 32 bits stops at INT32_MAX.
  struct Case {
    double value;
    int32_t rounded;
  } cases[] = {{2.5, 3}, {-2.5, -3}, {2.49, 2}, {0.49, 0}, {-0.5, -1}, {1e12, INT32_MAX}};
  for (const Case& c : cases) EXPECT_EQ(RealRound(RealFromDouble(c.value)), c.rounded) << c.value;
}

TEST(Real6, TheTunePlayersFigures) {
  machine::Reset();
  // Tempo 2.0: 1193180 / (18.2067597467 * 2) comes out just below 32767.5.
  SetTempo(RealFromInt(2));
  EXPECT_EQ(pit::Channel0Divisor(), 32767u);
  EXPECT_EQ(std::lround(1193180 / (18.2067597467 * 2)), 32768);  // double precision
  // Tempo 0.5 would need a divisor near 131070, more than 16 bits hold, so the slowest rate
  // stands.
  for (double slow : {1.0, 0.5, 0.0, -3.0}) {
    SetTempo(RealFromDouble(slow));
    EXPECT_EQ(pit::Channel0Divisor(), 65535u) << slow;
  }
  // Twelve notes double the pitch: 45, 57 and 69 give 220, 440 and 880.
  EXPECT_EQ(PitchHz(79), 1568);
  EXPECT_EQ(PitchHz(57), 440);
  EXPECT_EQ(PitchHz(69), 880);
  EXPECT_EQ(PitchHz(45), 220);
  EXPECT_EQ(SemitoneRatio(0), kRealOne);
  EXPECT_EQ(RealRound(RealMul(RealFromInt(1000), SemitoneRatio(-12))), 500);
}

}  // namespace
