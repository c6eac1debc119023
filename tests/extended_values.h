// Extended reals in tests, written as doubles (every such value is exact in the extended
// reals) or, for values no double holds, by their stored form.
#pragma once

#include <ostream>

#include "platform/extended.h"

inline TExtended Ext(double v) {
  return TExtended::FromDouble(v);
}
inline double Dbl(TExtended v) {
  return v.ToDouble();
}
// Neither infinite nor NaN.
inline bool Finite(TExtended v) {
  return (v.Bits().SignExponent & 0x7FFF) != 0x7FFF;
}
// The normal number one unit in the last place further from zero than v (a normal number
// whose significand is not all ones).
inline TExtended OneUlpOut(TExtended v) {
  TSoftExtended bits = v.Bits();
  ++bits.Significand;
  return TExtended::FromBits(bits);
}

// How gtest shows one: its nearest double and its stored form.
inline void PrintTo(TExtended v, std::ostream* os) {
  const TSoftExtended bits = v.Bits();
  *os << v.ToDouble() << " (0x" << std::hex << bits.Significand << " 0x" << bits.SignExponent << std::dec
      << ")";
}
