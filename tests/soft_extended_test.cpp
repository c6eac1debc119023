#include "platform/soft_extended.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/numeric.h"
#include "tests/build_paths.h"

namespace {

std::string Show(TSoftExtended v) {
  char text[40];
  std::snprintf(text, sizeof text, "%04" PRIx64 ":%016" PRIx64, v.SignExponent, v.Significand);
  return text;
}

TSoftExtended Make(uint16_t signExponent, uint64_t significand) {
  return TSoftExtended{significand, signExponent};
}

// The operations the known answers hold, by name.
enum class TOp { Add, Sub, Mul, Compare, ToDouble, RoundToInt, FromDouble };

struct TCase {
  TOp op;
  TSoftExtended a, b;
};

// Operands of the kinds where exact rounding is easy to get wrong, drawn from raw generator
// bits (no library distribution, so the cases are the same with every standard library).
class TOperands {
 public:
  explicit TOperands(uint64_t seed) : bits_(seed) {}

  TSoftExtended Any() {
    switch (Pick(7)) {
      case 0:  // anywhere in the range, specials included
        return Canonical(Bit(), static_cast<int32_t>(Pick(0x8000)), bits_());
      case 1:  // the sizes the game meets
        return Canonical(Bit(), 16383 - 70 + static_cast<int32_t>(Pick(140)), bits_());
      case 2:  // near the ends of the range: overflow, underflow, denormals
        return Canonical(
            Bit(), Bit() ? static_cast<int32_t>(Pick(80)) : 0x7FFE - static_cast<int32_t>(Pick(80)), bits_());
      case 3:  // few significant bits, so products and sums land on ties
        return Canonical(Bit(), 16383 - 40 + static_cast<int32_t>(Pick(80)), Sparse());
      case 4:  // zeros and infinities of both signs
        return Bit() ? Make(Bit() ? 0x8000 : 0, 0) : Make(Bit() ? 0xFFFF : 0x7FFF, uint64_t{1} << 63);
      case 5:  // a bullet's position after some ticks of flight
        return Flight();
      default:  // integers and halves near the 32-bit range's edges
        return SoftExtendedFromDouble((Bit() ? -1.0 : 1.0) * (2147483647.0 - static_cast<double>(Pick(4)) +
                                                              0.5 * static_cast<double>(Pick(3))));
    }
  }

  // A second operand close to the first: cancellations, carries out of the significand, ties.
  TSoftExtended Near(TSoftExtended a) {
    const int32_t exponent = a.SignExponent & 0x7FFF;
    if (exponent == 0 || exponent == 0x7FFF || Pick(3) == 0) return Any();
    const bool sign = Bit() ? (a.SignExponent & 0x8000) != 0 : Bit();
    switch (Pick(4)) {
      case 0:  // the same but for its last bits
        return Canonical(sign, exponent, a.Significand ^ (bits_() & 0xFF));
      case 1:  // a power of two around the last place: half an ulp is a tie
        return Canonical(sign, exponent - 60 - static_cast<int32_t>(Pick(8)), uint64_t{1} << 63);
      case 2:  // all ones a little below: the sum carries out of the significand
        return Canonical(sign, exponent - static_cast<int32_t>(Pick(66)), ~uint64_t{0});
      default:
        return Canonical(sign, exponent - static_cast<int32_t>(Pick(70)), bits_());
    }
  }

  uint64_t Pick(uint64_t n) { return bits_() % n; }

 private:
  bool Bit() { return (bits_() & 1) != 0; }

  uint64_t Sparse() {
    uint64_t s = uint64_t{1} << 63;
    for (uint64_t k = Pick(3); k > 0; --k) s |= uint64_t{1} << Pick(63);
    return s;
  }

  // An encoding the x87 itself makes: the integer bit set unless the exponent is 0, and an
  // infinity or a quiet NaN at the top.
  static TSoftExtended Canonical(bool sign, int32_t exponent, uint64_t significand) {
    const uint16_t s = sign ? 0x8000 : 0;
    if (exponent <= 0) return Make(s, significand & ~(uint64_t{1} << 63));
    if (exponent >= 0x7FFF) {
      const bool nan = (significand & 3) != 0;
      return Make(s | 0x7FFF, nan ? significand | (uint64_t{3} << 62) : uint64_t{1} << 63);
    }
    return Make(static_cast<uint16_t>(s | exponent), significand | (uint64_t{1} << 63));
  }

  TSoftExtended Flight() {
    const TSoftExtended start = SoftExtendedFromInt(static_cast<int64_t>(Pick(3000)) - 200);
    const TSoftExtended step = SoftMul(SoftExtendedFromDouble(static_cast<double>(Pick(2001)) / 1000.0 - 1.0),
                                       SoftExtendedFromDouble(4.8));
    TSoftExtended at = start;
    for (uint64_t t = Pick(130); t > 0; --t) at = SoftAdd(at, step);
    return at;
  }

  std::mt19937_64 bits_;
};

// One case's answer as text, the known answers' last column, from an arithmetic: the software's
// (TSoftOps) or, on x86, the x87's (THardOps), each a set of static functions on the operands.
template <class TOps>
std::string Answer(const TCase& c) {
  switch (c.op) {
    case TOp::Add:
      return Show(TOps::Add(c.a, c.b));
    case TOp::Sub:
      return Show(TOps::Sub(c.a, c.b));
    case TOp::Mul:
      return Show(TOps::Mul(c.a, c.b));
    case TOp::Compare: {
      static const char* const kNames[] = {"less", "equal", "greater", "unordered"};
      return kNames[static_cast<int>(TOps::Compare(c.a, c.b))];
    }
    case TOp::ToDouble: {
      const double d = TOps::ToDouble(c.a);
      uint64_t bits;
      std::memcpy(&bits, &d, sizeof bits);
      char text[24];
      std::snprintf(text, sizeof text, "%016" PRIx64, bits);
      return text;
    }
    case TOp::RoundToInt:
      return std::to_string(TOps::Round(c.a));
    case TOp::FromDouble:
      return Show(TOps::FromDouble(TOps::ToDouble(c.a)));
  }
  return "";
}

struct TSoftOps {
  static TSoftExtended Add(TSoftExtended a, TSoftExtended b) { return SoftAdd(a, b); }
  static TSoftExtended Sub(TSoftExtended a, TSoftExtended b) { return SoftSub(a, b); }
  static TSoftExtended Mul(TSoftExtended a, TSoftExtended b) { return SoftMul(a, b); }
  static TSoftOrder Compare(TSoftExtended a, TSoftExtended b) { return SoftCompare(a, b); }
  static double ToDouble(TSoftExtended a) { return SoftExtendedToDouble(a); }
  static int32_t Round(TSoftExtended a) { return SoftRoundToInt32(a); }
  static TSoftExtended FromDouble(double d) { return SoftExtendedFromDouble(d); }
};

const char* const kOpNames[] = {"add", "sub", "mul", "compare", "to_double", "round", "from_double"};

std::string KnownAnswersPath() {
  return SourceDir() + "/tests/known_answers/soft_extended.txt";
}

}  // namespace

// Edge cases worked by hand: what the x87 gives is written beside each.
TEST(SoftExtended, HandWorkedCases) {
  const TSoftExtended one = SoftExtendedFromInt(1), two = SoftExtendedFromInt(2);
  const TSoftExtended halfUlp = Make(16383 - 64, uint64_t{1} << 63);  // half an ulp of 1
  const TSoftExtended oneUp = Make(16383, (uint64_t{1} << 63) | 1);   // 1 + ulp
  const TSoftExtended largest = Make(0x7FFE, ~uint64_t{0});
  const TSoftExtended smallestDenormal = Make(0, 1);
  EXPECT_EQ(one, Make(16383, uint64_t{1} << 63));
  EXPECT_EQ(SoftAdd(one, one), two);
  EXPECT_EQ(SoftAdd(one, halfUlp), one) << "a tie goes to the even significand";
  EXPECT_EQ(SoftAdd(oneUp, halfUlp), Make(16383, (uint64_t{1} << 63) | 2)) << "a tie from odd goes up";
  EXPECT_EQ(SoftSub(one, one), Make(0, 0)) << "x - x is +0";
  EXPECT_EQ(SoftAdd(Make(0x8000, 0), Make(0x8000, 0)), Make(0x8000, 0)) << "-0 + -0 is -0";
  EXPECT_EQ(SoftAdd(largest, largest), Make(0x7FFF, uint64_t{1} << 63)) << "overflow to infinity";
  EXPECT_EQ(SoftMul(smallestDenormal, Make(16383 - 1, uint64_t{1} << 63)), Make(0, 0))
      << "half the least denormal ties to 0";
  EXPECT_EQ(SoftAdd(Make(0x7FFF, uint64_t{1} << 63), Make(0xFFFF, uint64_t{1} << 63)),
            kSoftExtendedDefaultNaN);
  EXPECT_EQ(SoftMul(Make(0x7FFF, uint64_t{1} << 63), Make(0, 0)), kSoftExtendedDefaultNaN);
  EXPECT_EQ(SoftCompare(Make(0, 0), Make(0x8000, 0)), TSoftOrder::Equal);
  EXPECT_EQ(SoftCompare(kSoftExtendedDefaultNaN, kSoftExtendedDefaultNaN), TSoftOrder::Unordered);
  EXPECT_EQ(SoftRoundToInt32(SoftExtendedFromDouble(2.5)), 2);
  EXPECT_EQ(SoftRoundToInt32(SoftExtendedFromDouble(-3.5)), -4);
  EXPECT_EQ(SoftRoundToInt32(SoftExtendedFromDouble(1e12)), INT32_MAX);
  EXPECT_EQ(SoftRoundToInt32(SoftExtendedFromDouble(-2147483648.5)), INT32_MIN);
  EXPECT_EQ(SoftRoundToInt32(kSoftExtendedDefaultNaN), 0);
  EXPECT_EQ(SoftExtendedToDouble(SoftExtendedFromDouble(0.1)), 0.1);
  EXPECT_EQ(SoftExtendedToDouble(Make(16383, ~uint64_t{0})), 2.0) << "rounds up across a power of two";
}

// Answers the x87 gave, written once on x86-64, checked on every platform.
TEST(SoftExtended, KnownAnswers) {
  std::ifstream file(KnownAnswersPath());
  ASSERT_TRUE(file) << KnownAnswersPath();
  std::string line;
  int32_t checked = 0;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string op, a, b, expected;
    words >> op >> a >> b >> expected;
    TCase c{};
    const auto name = std::find(std::begin(kOpNames), std::end(kOpNames), op);
    ASSERT_NE(name, std::end(kOpNames)) << line;
    c.op = static_cast<TOp>(name - std::begin(kOpNames));
    auto parse = [&line](const std::string& text) {
      unsigned se = 0;
      unsigned long long s = 0;
      EXPECT_EQ(std::sscanf(text.c_str(), "%x:%llx", &se, &s), 2) << line;
      return Make(static_cast<uint16_t>(se), s);
    };
    c.a = parse(a);
    c.b = parse(b);
    EXPECT_EQ(Answer<TSoftOps>(c), expected) << line;
    ++checked;
  }
  EXPECT_GE(checked, 300);
}

#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64

namespace {

long double Hard(TSoftExtended v) {
  long double h = 0;
  std::memcpy(&h, &v.Significand, 8);
  std::memcpy(reinterpret_cast<char*>(&h) + 8, &v.SignExponent, 2);
  return h;
}

TSoftExtended Soft(long double h) {
  TSoftExtended v;
  std::memcpy(&v.Significand, &h, 8);
  std::memcpy(&v.SignExponent, reinterpret_cast<const char*>(&h) + 8, 2);
  return v;
}

TSoftOrder HardOrder(long double a, long double b) {
  if (a < b) return TSoftOrder::Less;
  if (a > b) return TSoftOrder::Greater;
  if (a == b) return TSoftOrder::Equal;
  return TSoftOrder::Unordered;
}

}  // namespace

// The software against the x87 itself over a few million operands of every kind above.
TEST(SoftExtended, MatchesTheHardware) {
  TOperands operands(20261218);
  int32_t failures = 0;
  auto check = [&failures](const char* what, TSoftExtended a, TSoftExtended b, TSoftExtended soft,
                           long double hard) {
    if (soft == Soft(hard) || failures > 20) return;
    ++failures;
    ADD_FAILURE() << what << " " << Show(a) << " " << Show(b) << ": " << Show(soft) << ", the x87 "
                  << Show(Soft(hard));
  };
  for (int32_t i = 0; i < 1000000; ++i) {
    const TSoftExtended a = operands.Any();
    const TSoftExtended b = (i & 1) ? operands.Near(a) : operands.Any();
    check("add", a, b, SoftAdd(a, b), Hard(a) + Hard(b));
    check("sub", a, b, SoftSub(a, b), Hard(a) - Hard(b));
    check("mul", a, b, SoftMul(a, b), Hard(a) * Hard(b));
    check("abs", a, b, SoftAbs(a), std::fabs(Hard(a)));
    if (SoftCompare(a, b) != HardOrder(Hard(a), Hard(b)) && ++failures <= 20)
      ADD_FAILURE() << "compare " << Show(a) << " " << Show(b);
    const double d = SoftExtendedToDouble(a), hd = static_cast<double>(Hard(a));
    if (std::memcmp(&d, &hd, sizeof d) != 0 && ++failures <= 20) ADD_FAILURE() << "to double " << Show(a);
    check("from double", a, b, SoftExtendedFromDouble(hd), static_cast<long double>(hd));
    if (SoftRoundToInt32(a) != RoundToInt(Hard(a)) && ++failures <= 20)
      ADD_FAILURE() << "round " << Show(a) << ": " << SoftRoundToInt32(a) << ", the x87 "
                    << RoundToInt(Hard(a));
    const int64_t n = static_cast<int64_t>(operands.Pick(UINT64_MAX)) >> operands.Pick(64);
    check("from int", a, b, SoftExtendedFromInt(n), static_cast<long double>(n));
  }
  EXPECT_EQ(failures, 0);
}

struct THardOps {
  static TSoftExtended Add(TSoftExtended a, TSoftExtended b) { return Soft(Hard(a) + Hard(b)); }
  static TSoftExtended Sub(TSoftExtended a, TSoftExtended b) { return Soft(Hard(a) - Hard(b)); }
  static TSoftExtended Mul(TSoftExtended a, TSoftExtended b) { return Soft(Hard(a) * Hard(b)); }
  static TSoftOrder Compare(TSoftExtended a, TSoftExtended b) { return HardOrder(Hard(a), Hard(b)); }
  static double ToDouble(TSoftExtended a) { return static_cast<double>(Hard(a)); }
  static int32_t Round(TSoftExtended a) { return RoundToInt(Hard(a)); }
  static TSoftExtended FromDouble(double d) { return Soft(static_cast<long double>(d)); }
};

// Writes the known answers from the x87 (run by hand with --gtest_also_run_disabled_tests).
TEST(SoftExtended, DISABLED_WriteKnownAnswers) {
  TOperands operands(17);
  std::ofstream out(KnownAnswersPath());
  out << "# op a b answer: the x87's answers, written on x86-64 by SoftExtended.DISABLED_WriteKnownAnswers\n";
  for (int32_t i = 0; i < 420; ++i) {
    TCase c{static_cast<TOp>(i % 7), operands.Any(), {}};
    c.b = (i / 7) % 2 ? operands.Near(c.a) : operands.Any();
    out << kOpNames[static_cast<int>(c.op)] << ' ' << Show(c.a) << ' ' << Show(c.b) << ' '
        << Answer<THardOps>(c) << '\n';
  }
  ASSERT_TRUE(out.good());
}

#endif
