// The rules' extended real: the x87's 80-bit type (a 64-bit significand, rounded to nearest with
// ties to even), the same bits on every machine the game runs on. Where `long double` is that
// type (x86 with g++, clang or MinGW) the hardware works it, which is faster; everywhere else
// (ARM64, WebAssembly, where `long double` is another type) our integer version of it does
// (soft_extended.h). VORLIX_SOFT_EXTENDED, set by the build, takes the integer version on x86
// too, so that it can be played and measured against the hardware.
//
// Only what the rules do is offered: sums, differences, products, magnitudes, comparisons, the
// game's rounding, and conversions from integers and doubles, to doubles and to and from the
// stored 80-bit form. Comparisons follow IEEE: zeros of either sign are equal, a NaN is
// unordered with everything.
#pragma once

#include <cfloat>
#include <cstdint>
#include <cstring>

#include "platform/soft_extended.h"

#if !defined(VORLIX_SOFT_EXTENDED) && (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64
#define VORLIX_HARDWARE_EXTENDED 1
#include <cmath>

#include "platform/numeric.h"
#endif

class TExtended {
 public:
  TExtended() = default;  // zero

  static TExtended FromInt(int64_t v);
  static TExtended FromDouble(double v);
  // From the stored form: the significand with its integer bit, the sign and biased exponent.
  static TExtended FromBits(TSoftExtended bits);
  TSoftExtended Bits() const;
  // To the nearest double, ties to even.
  double ToDouble() const;
  bool IsNaN() const;

  friend TExtended operator+(TExtended a, TExtended b);
  friend TExtended operator-(TExtended a, TExtended b);
  friend TExtended operator*(TExtended a, TExtended b);
  friend TExtended operator-(TExtended a);
  friend TExtended Abs(TExtended a);
  friend bool operator==(TExtended a, TExtended b);
  friend bool operator<(TExtended a, TExtended b);
  friend bool operator<=(TExtended a, TExtended b);
  friend bool operator>(TExtended a, TExtended b) { return b < a; }
  friend bool operator>=(TExtended a, TExtended b) { return b <= a; }
  // The game's rounding: to the nearest integer, halves to even, saturating to the 32-bit
  // range; a NaN gives 0.
  friend int32_t Rnd(TExtended a);

 private:
#ifdef VORLIX_HARDWARE_EXTENDED
  explicit TExtended(long double v) : v_(v) {}
  long double v_ = 0;
#else
  explicit TExtended(TSoftExtended v) : v_(v) {}
  TSoftExtended v_{};
#endif
};

#ifdef VORLIX_HARDWARE_EXTENDED

inline TExtended TExtended::FromInt(int64_t v) {
  return TExtended(static_cast<long double>(v));
}
inline TExtended TExtended::FromDouble(double v) {
  return TExtended(static_cast<long double>(v));
}
// The x87's 10 bytes lie first in a little-endian `long double`; the rest is padding.
inline TExtended TExtended::FromBits(TSoftExtended bits) {
  unsigned char raw[sizeof(long double)] = {};
  const uint16_t signExponent = static_cast<uint16_t>(bits.SignExponent);
  std::memcpy(raw, &bits.Significand, 8);
  std::memcpy(raw + 8, &signExponent, 2);
  long double v;
  std::memcpy(&v, raw, sizeof v);
  return TExtended(v);
}
inline TSoftExtended TExtended::Bits() const {
  unsigned char raw[sizeof(long double)];
  std::memcpy(raw, &v_, sizeof v_);
  uint64_t significand;
  uint16_t signExponent;
  std::memcpy(&significand, raw, 8);
  std::memcpy(&signExponent, raw + 8, 2);
  return TSoftExtended{significand, signExponent};
}
inline double TExtended::ToDouble() const {
  return static_cast<double>(v_);
}
inline bool TExtended::IsNaN() const {
  return std::isnan(v_);
}
inline TExtended operator+(TExtended a, TExtended b) {
  return TExtended(a.v_ + b.v_);
}
inline TExtended operator-(TExtended a, TExtended b) {
  return TExtended(a.v_ - b.v_);
}
inline TExtended operator*(TExtended a, TExtended b) {
  return TExtended(a.v_ * b.v_);
}
inline TExtended operator-(TExtended a) {
  return TExtended(-a.v_);
}
inline TExtended Abs(TExtended a) {
  return TExtended(std::fabs(a.v_));
}
inline bool operator==(TExtended a, TExtended b) {
  return a.v_ == b.v_;
}
inline bool operator<(TExtended a, TExtended b) {
  return a.v_ < b.v_;
}
inline bool operator<=(TExtended a, TExtended b) {
  return a.v_ <= b.v_;
}
inline int32_t Rnd(TExtended a) {
  return Rnd(a.v_);
}

#else

// The sums, comparisons and roundings are always inlined, as SoftAdd is: left to the compiler,
// a sum inlined SoftAdd and grew too large to be inlined itself, and every bullet's values
// then went through memory to a call and back.
inline TExtended TExtended::FromInt(int64_t v) {
  return TExtended(SoftExtendedFromInt(v));
}
inline TExtended TExtended::FromDouble(double v) {
  return TExtended(SoftExtendedFromDouble(v));
}
inline TExtended TExtended::FromBits(TSoftExtended bits) {
  return TExtended(bits);
}
inline TSoftExtended TExtended::Bits() const {
  return v_;
}
inline double TExtended::ToDouble() const {
  return SoftExtendedToDouble(v_);
}
inline bool TExtended::IsNaN() const {
  return SoftIsNaN(v_);
}
[[gnu::always_inline]] inline TExtended operator+(TExtended a, TExtended b) {
  return TExtended(SoftAdd(a.v_, b.v_));
}
[[gnu::always_inline]] inline TExtended operator-(TExtended a, TExtended b) {
  return TExtended(SoftSub(a.v_, b.v_));
}
inline TExtended operator*(TExtended a, TExtended b) {
  return TExtended(SoftMul(a.v_, b.v_));
}
[[gnu::always_inline]] inline TExtended operator-(TExtended a) {
  return TExtended(SoftNeg(a.v_));
}
[[gnu::always_inline]] inline TExtended Abs(TExtended a) {
  return TExtended(SoftAbs(a.v_));
}
[[gnu::always_inline]] inline bool operator==(TExtended a, TExtended b) {
  return SoftCompare(a.v_, b.v_) == TSoftOrder::Equal;
}
[[gnu::always_inline]] inline bool operator<(TExtended a, TExtended b) {
  return SoftCompare(a.v_, b.v_) == TSoftOrder::Less;
}
[[gnu::always_inline]] inline bool operator<=(TExtended a, TExtended b) {
  const TSoftOrder order = SoftCompare(a.v_, b.v_);
  return order == TSoftOrder::Less || order == TSoftOrder::Equal;
}
[[gnu::always_inline]] inline int32_t Rnd(TExtended a) {
  return SoftRoundToInt32(a.v_);
}

#endif
