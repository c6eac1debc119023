#include "game/heading.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>

#include "game/angle_tables.h"
#include "platform/bit_cast.h"

namespace {

// A first guess of how many thresholds a quotient has passed, read from the quotient's binary
// exponent and the top six bits of its mantissa: each bucket is under 1.6 % of its value wide,
// while neighbouring thresholds (tangents of the half degrees) lie at least 3.5 % apart, so the
// guess is short by one threshold at most. The four tables differ only in their last bits.
class TPassedGuess {
 public:
  static constexpr int kLowestExponent = -8;  // below every threshold (tan 0.5 degrees is 2^-6.8)
  static constexpr int kHighestExponent = 7;  // above every threshold (tan 89.5 degrees is 2^6.8)
  static constexpr int kMantissaBits = 6;

  TPassedGuess() {
    const std::span<const double> steps = kPlus270.Steps;
    for (size_t b = 0; b < guess_.size(); ++b) {
      const double low = std::ldexp(1.0 + static_cast<double>(b % kPerOctave) / kPerOctave,
                                    static_cast<int>(b / kPerOctave) + kLowestExponent);
      guess_[b] = static_cast<uint8_t>(std::lower_bound(steps.begin(), steps.end(), low) - steps.begin());
    }
  }

  // For q >= 0, infinity too; at most the count of thresholds below q, short by one at most.
  size_t operator()(double q) const {
    const uint64_t bits = BitCast<uint64_t>(q);
    const int exponent = static_cast<int>(bits >> 52) - 1023;
    if (exponent < kLowestExponent) return 0;
    if (exponent > kHighestExponent) return std::numeric_limits<size_t>::max();  // past them all
    const size_t octave = static_cast<size_t>(exponent - kLowestExponent);
    return guess_[octave * kPerOctave +
                  static_cast<size_t>((bits >> (52 - kMantissaBits)) & (kPerOctave - 1))];
  }

 private:
  static constexpr size_t kPerOctave = size_t{1} << kMantissaBits;
  std::array<uint8_t, (kHighestExponent - kLowestExponent + 1) * kPerOctave> guess_{};
};

// rnd(base +- atan(num / den) * 180 / pi) for num >= 0, den >= 0, read from the committed
// thresholds rather than worked out with the platform's arctangent. A zero divisor stands for
// an infinite quotient, whose arctangent is 90 degrees.
int32_t Heading(const THeadingSteps& steps, int32_t base, int32_t sign, double num, double den) {
  if (den == 0) return base + sign * (num == 0 ? 0 : 90);
  const double q = num / den;
  // How many thresholds q has passed: guessed from its bits, then settled exactly against the
  // thresholds themselves.
  const size_t n = steps.Steps.size();
  // Made once and never changed: the guesses depend only on the committed thresholds, and
  // making them costs far more than a heading.
  static const TPassedGuess guess;
  size_t passed = std::min(n, guess(q));
  // Nearly always one step at most, taken without a branch; the loops settle the rest exactly.
  passed += static_cast<size_t>(passed < n && steps.Steps[passed] <= q);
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
  if (inclusive ? (tx >= x && ty > y) : (tx > x && ty > y))
    return Heading(kMinus270, 270, -1, ty - y, tx - x);
  return std::nullopt;
}
