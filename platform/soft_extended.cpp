#include "platform/soft_extended.h"
#include "platform/bit_cast.h"

#include <bit>
#include <cstring>
#include <limits>
#include <utility>

namespace {

using uint128 = unsigned __int128;

constexpr int32_t kBias = 16383;
constexpr int32_t kMaxExponent = 0x7FFF;  // infinities and NaNs
constexpr uint64_t kIntegerBit = uint64_t{1} << 63;
constexpr uint64_t kQuietBit = uint64_t{1} << 62;

bool SignOf(TSoftExtended a) {
  return (a.SignExponent & 0x8000) != 0;
}
int32_t ExponentOf(TSoftExtended a) {
  return a.SignExponent & 0x7FFF;
}

TSoftExtended Pack(bool negative, int32_t exponent, uint64_t significand) {
  return TSoftExtended{significand, static_cast<uint16_t>((negative ? 0x8000 : 0) | exponent)};
}
TSoftExtended Zero(bool negative) {
  return Pack(negative, 0, 0);
}
TSoftExtended Infinity(bool negative) {
  return Pack(negative, kMaxExponent, kIntegerBit);
}

bool IsInfinity(TSoftExtended a) {
  return ExponentOf(a) == kMaxExponent && a.Significand == kIntegerBit;
}

// An encoding the x87 refuses as an operand: an exponent without the integer bit.
bool IsInvalidEncoding(TSoftExtended a) {
  const int32_t e = ExponentOf(a);
  return e != 0 && (a.Significand & kIntegerBit) == 0;
}

// A finite value as sign, exponent and significand with value Significand * 2^(Exponent -
// kBias - 63): denormals (and the x87's pseudo-denormals) take the exponent 1, as the x87
// reads them.
struct TUnpacked {
  bool Negative;
  int32_t Exponent;
  uint64_t Significand;
};
TUnpacked Unpack(TSoftExtended a) {
  return TUnpacked{SignOf(a), ExponentOf(a) == 0 ? 1 : ExponentOf(a), a.Significand};
}

// A NaN operand comes back quiet. Of two NaNs the x87 returns the one with the larger
// significand, the first one's when they are equal but for their signs.
TSoftExtended Quiet(TSoftExtended a) {
  return TSoftExtended{a.Significand | kQuietBit, a.SignExponent};
}
TSoftExtended PropagateNaN(TSoftExtended a, TSoftExtended b) {
  const bool aNaN = SoftIsNaN(a), bNaN = SoftIsNaN(b);
  if (IsInvalidEncoding(a) || IsInvalidEncoding(b)) return kSoftExtendedDefaultNaN;
  if (aNaN && bNaN) {
    const uint64_t sa = a.Significand | kQuietBit, sb = b.Significand | kQuietBit;
    if (sa != sb) return Quiet(sa > sb ? a : b);
    return Quiet(SignOf(a) ? b : a);
  }
  return Quiet(aNaN ? a : b);
}

// The leading bit's position in v (v != 0).
int TopBit(uint128 v) {
  const uint64_t high = static_cast<uint64_t>(v >> 64);
  return high != 0 ? 127 - std::countl_zero(high) : 63 - std::countl_zero(static_cast<uint64_t>(v));
}

// v shifted right by n, every bit shifted out kept as a 1 in the lowest bit (sticky).
uint128 ShiftRightSticky(uint128 v, int32_t n) {
  if (n <= 0) return v;
  if (n >= 128) return v != 0 ? 1 : 0;
  const uint128 lost = v & ((uint128{1} << n) - 1);
  return (v >> n) | (lost != 0 ? 1 : 0);
}

// The exact value v * 2^(exponent - kBias - 126) (v != 0) rounded to an extended real: to
// nearest, ties to even, at 64 bits, or at the fixed point of the denormals below the normal
// range; too large for the range it is an infinity. This is the one place results round.
TSoftExtended RoundPack(bool negative, int32_t exponent, uint128 v) {
  // Normalise: the leading bit to bit 126, the significand's bits 126..63 and the rest below.
  const int top = TopBit(v);
  if (top == 127) {
    v = ShiftRightSticky(v, 1);
    ++exponent;
  } else if (top < 126) {
    v <<= 126 - top;
    exponent -= 126 - top;
  }
  if (exponent < 1) {  // below the normal range: the fixed point of exponent 1
    v = ShiftRightSticky(v, 1 - exponent);
    exponent = 1;
  }
  constexpr uint128 kHalf = uint128{1} << 62;
  const uint128 rest = v & ((uint128{1} << 63) - 1);
  uint64_t significand = static_cast<uint64_t>(v >> 63);
  if (rest > kHalf || (rest == kHalf && (significand & 1) != 0)) {
    ++significand;
    if (significand == 0) {  // carried out of the significand: 2^64
      significand = kIntegerBit;
      ++exponent;
    }
  }
  if (exponent >= kMaxExponent) return Infinity(negative);
  // A result without the integer bit is a denormal (or zero), stored with exponent 0.
  if ((significand & kIntegerBit) == 0) exponent = 0;
  return Pack(negative, exponent, significand);
}

// |a| against |b| for finite values: every value above exponent 1 has its integer bit, so the
// larger exponent is the larger magnitude; at exponent 1 the denormals and the smallest normals
// share one fixed point.
bool MagnitudeLess(const TUnpacked& a, const TUnpacked& b) {
  if (a.Exponent != b.Exponent) return a.Exponent < b.Exponent;
  return a.Significand < b.Significand;
}

}  // namespace

bool SoftIsNaN(TSoftExtended a) {
  return IsInvalidEncoding(a) || (ExponentOf(a) == kMaxExponent && a.Significand != kIntegerBit);
}

TSoftExtended SoftExtendedFromInt(int64_t v) {
  if (v == 0) return Zero(false);
  const bool negative = v < 0;
  const uint64_t magnitude = negative ? uint64_t{0} - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  return RoundPack(negative, kBias + 63, uint128{magnitude} << 63);
}

TSoftExtended SoftExtendedFromDouble(double v) {
  const uint64_t bits = BitCast<uint64_t>(v);
  const bool negative = (bits >> 63) != 0;
  const int32_t exponent = static_cast<int32_t>((bits >> 52) & 0x7FF);
  const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
  if (exponent == 0x7FF) {
    if (fraction == 0) return Infinity(negative);
    return Pack(negative, kMaxExponent, kIntegerBit | kQuietBit | (fraction << 11));
  }
  if (exponent == 0 && fraction == 0) return Zero(negative);
  const uint64_t significand = exponent == 0 ? fraction : (fraction | (uint64_t{1} << 52));
  // significand * 2^(max(exponent, 1) - 1075), exactly.
  return RoundPack(negative, (exponent == 0 ? 1 : exponent) - 1075 + kBias + 63, uint128{significand} << 63);
}

TSoftExtended soft_extended_detail::Add(TSoftExtended a, TSoftExtended b) {
  if (SoftIsNaN(a) || SoftIsNaN(b)) return PropagateNaN(a, b);
  if (IsInfinity(a) || IsInfinity(b)) {
    if (IsInfinity(a) && IsInfinity(b) && SignOf(a) != SignOf(b)) return kSoftExtendedDefaultNaN;
    return IsInfinity(a) ? a : b;
  }
  TUnpacked x = Unpack(a), y = Unpack(b);
  if (MagnitudeLess(x, y)) std::swap(x, y);
  const uint128 big = uint128{x.Significand} << 63;
  const uint128 small = ShiftRightSticky(uint128{y.Significand} << 63, x.Exponent - y.Exponent);
  const uint128 sum = x.Negative == y.Negative ? big + small : big - small;
  // An exact zero is +0 when rounding to nearest, unless both addends were -0.
  if (sum == 0) return Zero(x.Negative && y.Negative);
  return RoundPack(x.Negative, x.Exponent, sum);
}

TSoftExtended soft_extended_detail::Sub(TSoftExtended a, TSoftExtended b) {
  if (SoftIsNaN(a) || SoftIsNaN(b)) return PropagateNaN(a, b);
  return Add(a, SoftNeg(b));
}

TSoftExtended SoftMul(TSoftExtended a, TSoftExtended b) {
  if (SoftIsNaN(a) || SoftIsNaN(b)) return PropagateNaN(a, b);
  const bool negative = SignOf(a) != SignOf(b);
  const bool aZero = (a.Significand == 0), bZero = (b.Significand == 0);
  if (IsInfinity(a) || IsInfinity(b)) {
    if (aZero || bZero) return kSoftExtendedDefaultNaN;
    return Infinity(negative);
  }
  if (aZero || bZero) return Zero(negative);
  const TUnpacked x = Unpack(a), y = Unpack(b);
  // (sx * 2^(ex - kBias - 63)) * (sy * 2^(ey - kBias - 63)) = p * 2^((ex + ey - kBias) - kBias - 126)
  return RoundPack(negative, x.Exponent + y.Exponent - kBias, uint128{x.Significand} * y.Significand);
}

TSoftOrder soft_extended_detail::Compare(TSoftExtended a, TSoftExtended b) {
  if (SoftIsNaN(a) || SoftIsNaN(b)) return TSoftOrder::Unordered;
  const bool aZero = a.Significand == 0, bZero = b.Significand == 0;
  if (aZero && bZero) return TSoftOrder::Equal;
  if (IsInfinity(a) || IsInfinity(b)) {
    if (a == b) return TSoftOrder::Equal;
    if (IsInfinity(a)) return SignOf(a) ? TSoftOrder::Less : TSoftOrder::Greater;
    return SignOf(b) ? TSoftOrder::Greater : TSoftOrder::Less;
  }
  const TUnpacked x = Unpack(a), y = Unpack(b);
  const bool xNegative = x.Negative && !aZero, yNegative = y.Negative && !bZero;
  if (xNegative != yNegative) return xNegative ? TSoftOrder::Less : TSoftOrder::Greater;
  if (!MagnitudeLess(x, y) && !MagnitudeLess(y, x)) return TSoftOrder::Equal;
  const bool smaller = MagnitudeLess(x, y);
  return smaller != xNegative ? TSoftOrder::Less : TSoftOrder::Greater;
}

double SoftExtendedToDouble(TSoftExtended a) {
  const bool negative = SignOf(a);
  if (SoftIsNaN(a)) {
    if (IsInvalidEncoding(a)) a = kSoftExtendedDefaultNaN;
    const uint64_t fraction = ((a.Significand | kQuietBit) >> 11) & ((uint64_t{1} << 52) - 1);
    return BitCast<double>((uint64_t{SignOf(a)} << 63) | (uint64_t{0x7FF} << 52) | fraction);
  }
  if (IsInfinity(a))
    return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  if (a.Significand == 0) return negative ? -0.0 : 0.0;
  const TUnpacked x = Unpack(a);
  // Normalised to the integer bit at 63: value = s * 2^(e - kBias - 63).
  const int shift = std::countl_zero(x.Significand);
  uint64_t s = x.Significand << shift;
  int32_t e = x.Exponent - shift - kBias + 1023;  // the double's biased exponent for s
  // Rounded to 53 bits, or to the denormals' fixed point below the normal range.
  int32_t drop = 11;
  if (e < 1) {
    drop += 1 - e;
    e = 1;
  }
  uint64_t kept;
  if (drop >= 64) {
    // Less than half the smallest denormal rounds to zero; exactly half only when s is 2^63
    // and drop is 64, which ties to the even zero too.
    kept = drop == 64 && s > kIntegerBit ? 1 : 0;
  } else {
    kept = s >> drop;
    const uint64_t rest = s & ((uint64_t{1} << drop) - 1), half = uint64_t{1} << (drop - 1);
    if (rest > half || (rest == half && (kept & 1) != 0)) ++kept;
  }
  if (kept >> 53) {  // carried to 2^53
    kept >>= 1;
    ++e;
  }
  if (e >= 0x7FF)
    return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  const uint64_t biased = (kept >> 52) != 0 ? static_cast<uint64_t>(e) : 0;  // a denormal double
  return BitCast<double>((uint64_t{negative} << 63) | (biased << 52) |
                               (kept & ((uint64_t{1} << 52) - 1)));
}

int32_t soft_extended_detail::RoundToInt32(TSoftExtended a) {
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min(), kMax = std::numeric_limits<int32_t>::max();
  if (SoftIsNaN(a)) return 0;
  const bool negative = SignOf(a);
  if (IsInfinity(a)) return negative ? kMin : kMax;
  const TUnpacked x = Unpack(a);
  const int32_t power = x.Exponent - kBias;        // value = s * 2^(power - 63)
  if (power >= 32) return negative ? kMin : kMax;  // 2^32 or more in size
  uint64_t whole;
  if (power < -1) {
    whole = 0;  // under a half
  } else {
    const int drop = 63 - power;  // 32 .. 64
    const uint128 s = x.Significand;
    whole = static_cast<uint64_t>(s >> drop);
    const uint128 rest = s & ((uint128{1} << drop) - 1), half = uint128{1} << (drop - 1);
    if (rest > half || (rest == half && (whole & 1) != 0)) ++whole;
  }
  if (negative) return whole >= uint64_t{1} << 31 ? kMin : -static_cast<int32_t>(whole);
  return whole >= uint64_t{kMax} ? kMax : static_cast<int32_t>(whole);
}
