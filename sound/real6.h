// The 6-byte real of the tune player: the number format of a tune's tempo and
// of every figure the player computes (timer divisors, pitches).
//
// Byte 0 is the exponent biased by 129 (0 means the value 0); bytes 1..5 hold a
// 39-bit fraction, least significant byte first, the top bit of byte 5 being
// the sign. The value is +-(1 + f / 2^39) * 2^(e - 129).
//
// The arithmetic is done as a software real library does it: on the 40-bit
// mantissa, each result rounded to the nearest representable value (halves
// away from zero). Doing the same sums in double precision gives different
// timer divisors, so the player never uses floating point for them.
#pragma once

#include <array>
#include <cstdint>

struct Real6 {
  std::array<uint8_t, 6> bytes{};  // in file order
  bool operator==(const Real6&) const = default;
};

Real6 RealFromInt(int32_t value);
// The real nearest to value (for the player's constants and for tests).
Real6 RealFromDouble(double value);
double RealToDouble(const Real6& value);

Real6 RealAdd(const Real6& a, const Real6& b);
Real6 RealSub(const Real6& a, const Real6& b);
Real6 RealMul(const Real6& a, const Real6& b);
// Division by zero gives 0 (the player never divides by a value that can be 0).
Real6 RealDiv(const Real6& a, const Real6& b);
// -1, 0 or 1 as a is below, equal to or above b.
int RealCompare(const Real6& a, const Real6& b);
// Nearest integer, halves away from zero; saturates at the int32 range.
int32_t RealRound(const Real6& value);

inline constexpr Real6 kRealOne{{0x81, 0, 0, 0, 0, 0}};
