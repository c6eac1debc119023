// Every sine, cosine and arctangent the world depends on, as committed constants: the world
// must come out the same to the last bit whichever compiler and maths library build the game,
// and the platforms' sin, cos and atan differ in the last place for some arguments.
// tools/angle_tables.py writes angle_tables.cpp; the functions below are all the game uses.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/soft_extended.h"
#include "platform/types.h"

// Whole degrees from kAngleTableLow to kAngleTableHigh have their own entries, evaluated by the
// very expression of that angle; others are first brought into 0..359.
inline constexpr int32_t kAngleTableLow = -360;
inline constexpr int32_t kAngleTableHigh = 720;
inline constexpr size_t kAngleTableSize = kAngleTableHigh - kAngleTableLow + 1;

struct TSinCos {
  double Sin, Cos;
};
struct TSinCosExt {
  TSoftExtended Sin, Cos;  // the stored 80-bit form: TExtended::FromBits
};

// sin and cos of degrees * pi / 180 worked in double.
extern const std::array<TSinCos, kAngleTableSize> kWalkSinCos;
// sin and cos of (degrees + 90) * pi / 180 worked in the x87's extended reals.
extern const std::array<TSinCosExt, kAngleTableSize> kBulletSinCos;

// A monotone whole-degree result of a quotient q >= 0: First at q = 0, moving by Step at each
// threshold that q reaches.
struct THeadingSteps {
  int32_t First;
  int32_t Step;
  std::span<const double> Steps;
};
// rnd(base + atan(q) * 180 / pi) and rnd(base - atan(q) * 180 / pi) for base 270 and 90.
extern const THeadingSteps kPlus270, kMinus90, kPlus90, kMinus270;

// The corners of a 64 x 64 square turned by r 256ths of a turn (clockwise), from its centre.
extern const std::array<TPoint4, 256> kTurnedSquareCorners;

// The table entry of a whole-degree angle.
inline size_t AngleTableIndex(int32_t degrees) {
  if (degrees < kAngleTableLow || degrees > kAngleTableHigh) {
    degrees %= 360;
    if (degrees < 0) degrees += 360;
  }
  return static_cast<size_t>(degrees - kAngleTableLow);
}
