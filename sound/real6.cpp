#include "sound/real6.h"

#include <cmath>
#include <limits>

namespace {

using u128 = unsigned __int128;

constexpr uint64_t kHidden = uint64_t{1} << 39;

// A real taken apart: value = (negative ? -1 : 1) * mantissa * 2^power, with
// mantissa 0 for the value 0.
struct Parts {
  bool negative = false;
  uint64_t mantissa = 0;  // 2^39 <= mantissa < 2^40, or 0
  int power = 0;
};

Parts Split(const Real6& r) {
  Parts p;
  if (r.bytes[0] == 0) return p;
  uint64_t f = 0;
  for (int i = 5; i >= 1; --i) f = (f << 8) | r.bytes[i];
  p.negative = (f >> 39) & 1;
  p.mantissa = (f & (kHidden - 1)) | kHidden;
  p.power = r.bytes[0] - 129 - 39;
  return p;
}

Real6 Join(bool negative, uint64_t mantissa, int power) {
  Real6 r;
  if (mantissa == 0) return r;
  int e = power + 39 + 129;
  if (e <= 0) return r;  // too small: the library flushes to 0
  if (e > 255) {         // too large: the largest real of that sign
    e = 255;
    mantissa = (kHidden << 1) - 1;
  }
  uint64_t f = (mantissa & (kHidden - 1)) | (negative ? kHidden : 0);
  r.bytes[0] = static_cast<uint8_t>(e);
  for (int i = 1; i <= 5; ++i) {
    r.bytes[i] = static_cast<uint8_t>(f & 0xFF);
    f >>= 8;
  }
  return r;
}

int TopBit(u128 v) {
  int n = -1;
  while (v) {
    v >>= 1;
    ++n;
  }
  return n;
}

// Rounds the exact value +-wide * 2^power to the nearest real, halves away from
// zero. wide must hold every bit of the exact result (products and aligned
// sums do; quotients carry enough bits that the rounding bit is exact).
Real6 Round(bool negative, u128 wide, int power) {
  if (wide == 0) return Real6{};
  int top = TopBit(wide);
  if (top > 39) {
    int shift = top - 39;
    u128 half = u128{1} << (shift - 1);
    bool up = (wide & ((u128{1} << shift) - 1)) >= half;
    wide >>= shift;
    power += shift;
    if (up) ++wide;
    if (wide >> 40) {  // rounding carried into a new top bit
      wide >>= 1;
      ++power;
    }
  } else if (top < 39) {
    wide <<= 39 - top;
    power -= 39 - top;
  }
  return Join(negative, static_cast<uint64_t>(wide), power);
}

Real6 AddParts(Parts a, Parts b) {
  if (a.mantissa == 0) return Join(b.negative, b.mantissa, b.power);
  if (b.mantissa == 0) return Join(a.negative, a.mantissa, a.power);
  if (a.power < b.power || (a.power == b.power && a.mantissa < b.mantissa)) std::swap(a, b);
  int gap = a.power - b.power;
  // Beyond 80 bits the smaller term is far below half a unit of the larger.
  if (gap > 80) return Join(a.negative, a.mantissa, a.power);
  u128 big = u128{a.mantissa} << gap;
  u128 small = b.mantissa;
  if (a.negative == b.negative) return Round(a.negative, big + small, b.power);
  return Round(a.negative, big - small, b.power);
}

}  // namespace

Real6 RealFromInt(int32_t value) {
  if (value == 0) return Real6{};
  bool negative = value < 0;
  uint64_t magnitude = negative ? uint64_t{0} - static_cast<uint64_t>(static_cast<int64_t>(value))
                                : static_cast<uint64_t>(value);
  return Round(negative, magnitude, 0);
}

Real6 RealFromDouble(double value) {
  if (value == 0 || !std::isfinite(value)) return Real6{};
  int exponent = 0;
  double m = std::frexp(std::fabs(value), &exponent);  // 0.5 <= m < 1
  // m * 2^53 is exact; round it to 40 bits like any other result.
  auto wide = static_cast<uint64_t>(std::ldexp(m, 53));
  return Round(value < 0, wide, exponent - 53);
}

double RealToDouble(const Real6& value) {
  Parts p = Split(value);
  double d = std::ldexp(static_cast<double>(p.mantissa), p.power);
  return p.negative ? -d : d;
}

Real6 RealAdd(const Real6& a, const Real6& b) {
  return AddParts(Split(a), Split(b));
}

Real6 RealSub(const Real6& a, const Real6& b) {
  Parts nb = Split(b);
  nb.negative = !nb.negative;
  return AddParts(Split(a), nb);
}

Real6 RealMul(const Real6& a, const Real6& b) {
  Parts pa = Split(a), pb = Split(b);
  if (pa.mantissa == 0 || pb.mantissa == 0) return Real6{};
  return Round(pa.negative != pb.negative, u128{pa.mantissa} * pb.mantissa, pa.power + pb.power);
}

Real6 RealDiv(const Real6& a, const Real6& b) {
  Parts pa = Split(a), pb = Split(b);
  if (pa.mantissa == 0 || pb.mantissa == 0) return Real6{};
  // 64 extra bits: the quotient has 64 or 65 significant bits, far more than
  // the 40 kept, and the truncated bits cannot change the rounding bit.
  u128 quotient = (u128{pa.mantissa} << 64) / pb.mantissa;
  return Round(pa.negative != pb.negative, quotient, pa.power - pb.power - 64);
}

int RealCompare(const Real6& a, const Real6& b) {
  Parts pa = Split(a), pb = Split(b);
  auto sign = [](const Parts& p) { return p.mantissa == 0 ? 0 : p.negative ? -1 : 1; };
  if (sign(pa) != sign(pb)) return sign(pa) < sign(pb) ? -1 : 1;
  if (sign(pa) == 0) return 0;
  int magnitude = 0;
  if (pa.power != pb.power)
    magnitude = pa.power < pb.power ? -1 : 1;
  else if (pa.mantissa != pb.mantissa)
    magnitude = pa.mantissa < pb.mantissa ? -1 : 1;
  return pa.negative ? -magnitude : magnitude;
}

int32_t RealRound(const Real6& value) {
  Parts p = Split(value);
  if (p.mantissa == 0) return 0;
  uint64_t magnitude;
  if (p.power >= 0) {
    if (p.power > 24) {
      magnitude = std::numeric_limits<uint64_t>::max();
    } else {
      magnitude = p.mantissa << p.power;
    }
  } else if (-p.power > 41) {
    magnitude = 0;  // below one half
  } else {
    int shift = -p.power;
    magnitude = (p.mantissa + (uint64_t{1} << (shift - 1))) >> shift;
  }
  constexpr uint64_t kMax = std::numeric_limits<int32_t>::max();
  if (magnitude > kMax) return p.negative ? std::numeric_limits<int32_t>::min() : INT32_MAX;
  auto n = static_cast<int32_t>(magnitude);
  return p.negative ? -n : n;
}
