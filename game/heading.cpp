#include "game/heading.h"

#include <algorithm>

#include "game/angle_tables.h"

namespace {

// A rough arctangent in degrees of num / den (both >= 0, den > 0), within a quarter degree:
// only a first guess. Its division does not wait for the exact quotient's.
double RoughDegrees(double num, double den) {
  const bool steep = num > den;
  const double t = steep ? den / num : num / den;
  const double degrees = t * (0.7853981633974483 + 0.273 * (1 - t)) * 57.29577951308232;
  return steep ? 90 - degrees : degrees;
}

// rnd(base +- atan(num / den) * 180 / pi) for num >= 0, den >= 0, read from the committed
// thresholds rather than worked out with the platform's arctangent. A zero divisor stands for
// an infinite quotient, whose arctangent is 90 degrees.
int32_t Heading(const THeadingSteps& steps, int32_t base, int32_t sign, double num, double den) {
  if (den == 0) return base + sign * (num == 0 ? 0 : 90);
  const double q = num / den;
  // How many thresholds q has passed: guessed from a rough arctangent (the thresholds lie near
  // every half degree), then settled exactly against the thresholds themselves.
  const size_t n = steps.Steps.size();
  size_t passed = std::min(n, static_cast<size_t>(RoughDegrees(num, den) + 0.5));
  while (passed < n && steps.Steps[passed] <= q) ++passed;
  while (passed > 0 && steps.Steps[passed - 1] > q) --passed;
  return steps.First + steps.Step * static_cast<int32_t>(passed);
}

}  // namespace

std::optional<int32_t> HeadingTo(double x, double y, double tx, double ty, THeadingForm form) {
  const bool inclusive = form == THeadingForm::Inclusive;
  if (inclusive ? (tx >= x && ty <= y) : (tx > x && ty < y)) {
    if (tx == x && ty == y) return std::nullopt;  // 0 / 0: the caller keeps its angle
    return Heading(kPlus270, 270, 1, y - ty, tx - x);
  }
  if (tx < x && ty < y) return Heading(kMinus90, 90, -1, y - ty, x - tx);
  // atan of a negative quotient is minus atan of its magnitude.
  if (inclusive ? (tx < x && ty >= y) : (tx < x && ty > y)) return Heading(kPlus90, 90, 1, ty - y, x - tx);
  if (inclusive ? (tx >= x && ty > y) : (tx > x && ty > y)) return Heading(kMinus270, 270, -1, ty - y, tx - x);
  return std::nullopt;
}
