// The bullets' flight worked in the x87's extended reals by the hardware and by our integer
// version of them, side by side: 500 bullets a tick, each moved on both axes, its distance
// added up and tested against the range, and its position rounded to the pixel, as the bullet
// pass does.
#include <benchmark/benchmark.h>

#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "platform/numeric.h"
#include "platform/soft_extended.h"

namespace {

constexpr int32_t kBullets = 500;

// Steps of 4.8 pixels a tick at angles round the circle and positions over the largest map,
// from a fixed pattern: the same flights for both.
template <class T, class FromDouble>
std::array<std::array<T, 5>, kBullets> Flights(FromDouble from) {
  std::array<std::array<T, 5>, kBullets> flights{};
  for (int32_t i = 0; i < kBullets; ++i) {
    const double turn = (i * 37 % 360) / 57.29577951308232;
    const double sx = 4.8 * std::cos(turn), sy = 4.8 * std::sin(turn);
    flights[i] = {from(sx), from(sy), from(200.0 + i * 4), from(2000.0 - i * 3), from(0.0)};
  }
  return flights;
}

#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64
void BM_BulletFlightHardware(benchmark::State& state) {
  auto flights = Flights<long double>([](double v) { return static_cast<long double>(v); });
  std::array<int32_t, 2 * kBullets> pixels{};
  for (auto _ : state) {
    for (int32_t i = 0; i < kBullets; ++i) {
      auto& [sx, sy, x, y, travelled] = flights[i];
      x += sx;
      y -= sy;
      travelled += std::fabs(sx) + std::fabs(sy);
      if (travelled >= 600.0L) travelled = 0;
      pixels[2 * i] = Rnd(x);
      pixels[2 * i + 1] = Rnd(y);
    }
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BM_BulletFlightHardware);
#endif

void BM_BulletFlightSoft(benchmark::State& state) {
  auto flights = Flights<TSoftExtended>(SoftExtendedFromDouble);
  const TSoftExtended range = SoftExtendedFromInt(600), zero = SoftExtendedFromInt(0);
  std::array<int32_t, 2 * kBullets> pixels{};
  for (auto _ : state) {
    for (int32_t i = 0; i < kBullets; ++i) {
      auto& [sx, sy, x, y, travelled] = flights[i];
      x = SoftAdd(x, sx);
      y = SoftSub(y, sy);
      travelled = SoftAdd(travelled, SoftAdd(SoftAbs(sx), SoftAbs(sy)));
      if (SoftCompare(travelled, range) != TSoftOrder::Less) travelled = zero;
      pixels[2 * i] = SoftRoundToInt32(x);
      pixels[2 * i + 1] = SoftRoundToInt32(y);
    }
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BM_BulletFlightSoft);

}  // namespace
