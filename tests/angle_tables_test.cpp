// The committed angle tables against the maths library in extended precision, and the game's
// uses of them against the formulas they replace.
#include "game/angle_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <numbers>

#include "game/heading.h"
#include "platform/power_draw.h"
#include "platform/random.h"
#include "tests/extended_values.h"

namespace {

// A stored extended real as a long double, exactly: the x87's own type, or a wider one.
long double Wide(TSoftExtended v) {
  const long double magnitude =
      std::ldexp(static_cast<long double>(v.Significand), (v.SignExponent & 0x7FFF) - 16383 - 63);
  return (v.SignExponent & 0x8000) != 0 ? -magnitude : magnitude;
}

// Distance in units of the last place of `expected`'s magnitude.
long double Ulps(long double value, long double expected, int digits) {
  if (value == expected) return 0;
  int exp = 0;
  std::frexp(expected == 0 ? value : expected, &exp);
  return std::fabs(value - expected) / std::ldexp(1.0L, exp - digits);
}

}  // namespace

TEST(AngleTables, KnownEntriesAreCorrectlyRounded) {
  // The maths library at run time gives one unit more in the last place for these two.
  EXPECT_EQ(kWalkSinCos[AngleTableIndex(297)].Sin, -0x1.c83201d3d2c6dp-1);
  EXPECT_EQ(kWalkSinCos[AngleTableIndex(351)].Sin, -0x1.4060b67a8537dp-3);
  EXPECT_EQ(kWalkSinCos[AngleTableIndex(0)].Sin, 0.0);
  EXPECT_EQ(kWalkSinCos[AngleTableIndex(90)].Sin, 1.0);
  EXPECT_EQ(kWalkSinCos[AngleTableIndex(360)].Cos, 1.0);
  EXPECT_EQ(TExtended::FromBits(kBulletSinCos[AngleTableIndex(0)].Sin), Ext(1))
      << "a shot at 0 degrees goes up";
  EXPECT_EQ(TExtended::FromBits(kBulletSinCos[AngleTableIndex(-90)].Sin), Ext(0));
}

TEST(AngleTables, EveryEntryLiesWithinOneUlpOfTheExtendedResult) {
#if defined(_WIN32) || LDBL_MANT_DIG != 64
  // MinGW's long double sine is the x87 instruction, whose argument reduction is too coarse
  // near whole multiples of pi to judge the tables by, and elsewhere long double is not the
  // x87's type whose expression the bullet table evaluates: the Linux x86-64 build checks them.
  GTEST_SKIP() << "no correctly rounded x87 long double sine to compare with";
#endif
  for (int32_t a = kAngleTableLow; a <= kAngleTableHigh; ++a) {
    const double rad = a * std::numbers::pi / 180.0;
    const TSinCos& w = kWalkSinCos[AngleTableIndex(a)];
    EXPECT_LE(Ulps(w.Sin, std::sin(static_cast<long double>(rad)), 53), 0.51L) << a;
    EXPECT_LE(Ulps(w.Cos, std::cos(static_cast<long double>(rad)), 53), 0.51L) << a;
    const long double u = (static_cast<long double>(a) + 90.0L) * std::numbers::pi_v<long double> / 180.0L;
    const TSinCosExt& b = kBulletSinCos[AngleTableIndex(a)];
    EXPECT_LE(Ulps(Wide(b.Sin), std::sin(u), 64), 1.01L) << a;
    EXPECT_LE(Ulps(Wide(b.Cos), std::cos(u), 64), 1.01L) << a;
  }
}

TEST(AngleTables, AnglesOutsideTheTableWrapIntoOneTurn) {
  const struct {
    int32_t degrees, same;
  } cases[] = {
      {721, 1}, {-361, 359}, {1080, 0}, {INT32_MIN, INT32_MIN % 360 + 360}, {INT32_MAX, INT32_MAX % 360}};
  for (const auto& c : cases) EXPECT_EQ(AngleTableIndex(c.degrees), AngleTableIndex(c.same)) << c.degrees;
}

TEST(AngleTables, TurnedSquareCornersMatchTheDeviceRotation) {
  for (int32_t r = -512; r <= 512; ++r) {
    const TPoint4 expected = pRotate4c(0, 0, 64, 64, r);
    EXPECT_EQ(kTurnedSquareCorners[static_cast<size_t>(((r % 256) + 256) % 256)], expected) << r;
  }
}

// The heading against the arctangent it replaces, in extended precision: they agree wherever the
// exact value does not lie within a hair of a half degree.
TEST(AngleTables, HeadingMatchesTheArctangentFormula) {
  RandSeed(7);
  auto reference = [](double x, double y, double tx, double ty) -> long double {
    const long double deg = std::atan2(static_cast<long double>(tx) - x, static_cast<long double>(ty) - y) *
                            180.0L / std::numbers::pi_v<long double>;
    return deg + 180.0L;  // 0 up, counter-clockwise, in 0..360
  };
  int32_t compared = 0;
  for (int32_t i = 0; i < 200000; ++i) {
    const double x = Random(4000), y = Random(4000);
    const double tx = Random(4000) + Random(1000) / 1000.0, ty = Random(4000) + Random(1000) / 1000.0;
    const auto heading = HeadingTo(x, y, tx, ty, THeadingForm::Inclusive);
    ASSERT_TRUE(heading.has_value());
    const long double exact = reference(x, y, tx, ty);
    const long double frac = exact - std::floor(exact);
    if (std::fabs(frac - 0.5L) < 1e-9L) continue;
    // Straight up is 360 or 0 depending on the side it is approached from.
    EXPECT_EQ(*heading % 360, std::lround(exact) % 360) << x << "," << y << " -> " << tx << "," << ty;
    ++compared;
  }
  EXPECT_GT(compared, 199000);
}

// At every threshold of the four tables and a hair either side of it, the heading is the one a
// count of the thresholds passed gives: the quick guess of that count never lands it a degree
// off.
TEST(AngleTables, HeadingCountsEveryThresholdPassedExactly) {
  struct TQuadrant {
    const char* name;
    const THeadingSteps& steps;
    // The points whose heading takes the quotient num / 1 through this table.
    double x, y, tx, ty;
  };
  auto quadrants = [](double num) {
    return std::array<TQuadrant, 4>{{{"up and right", kPlus270, 0, num, 1, 0},
                                     {"up and left", kMinus90, 1, num, 0, 0},
                                     {"down and left", kPlus90, 1, 0, 0, num},
                                     {"down and right", kMinus270, 0, 0, 1, num}}};
  };
  for (size_t table = 0; table < 4; ++table) {
    for (const double threshold : quadrants(1)[table].steps.Steps) {
      for (const double q : {std::nextafter(threshold, 0.0), threshold, std::nextafter(threshold, 1e9)}) {
        const TQuadrant c = quadrants(q)[table];
        const auto passed =
            std::count_if(c.steps.Steps.begin(), c.steps.Steps.end(), [q](double t) { return t <= q; });
        const auto heading = HeadingTo(c.x, c.y, c.tx, c.ty, THeadingForm::Inclusive);
        ASSERT_TRUE(heading.has_value()) << c.name << " " << q;
        EXPECT_EQ(*heading, c.steps.First + c.steps.Step * static_cast<int32_t>(passed))
            << c.name << " q " << q;
      }
    }
  }
}
