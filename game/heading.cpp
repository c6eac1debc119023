#include "game/heading.h"

#include <cmath>
#include <numbers>

#include "game/walk.h"

namespace {

// Arctangent of num / den in degrees; a zero divisor stands for an infinite quotient, whose
// arctangent is 90.
double ArcTanDeg(double num, double den) {
  if (den == 0) return num == 0 ? 0.0 : (num > 0 ? 90.0 : -90.0);
  return std::atan(num / den) * 180.0 / std::numbers::pi;
}

}  // namespace

std::optional<int32_t> HeadingTo(double x, double y, double tx, double ty, THeadingForm form) {
  const bool inclusive = form == THeadingForm::Inclusive;
  if (inclusive ? (tx >= x && ty <= y) : (tx > x && ty < y)) {
    if (tx == x && ty == y) return std::nullopt;  // 0 / 0: the caller keeps its angle
    return Rnd(270.0 + ArcTanDeg(y - ty, tx - x));
  }
  if (tx < x && ty < y) return Rnd(90.0 - ArcTanDeg(y - ty, x - tx));
  if (inclusive ? (tx < x && ty >= y) : (tx < x && ty > y)) {
    return Rnd(90.0 - ArcTanDeg(ty - y, tx - x));
  }
  if (inclusive ? (tx >= x && ty > y) : (tx > x && ty > y)) {
    return Rnd(270.0 - ArcTanDeg(ty - y, tx - x));
  }
  return std::nullopt;
}
