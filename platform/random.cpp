#include "platform/random.h"

#include "platform/clock.h"

// PCG32 (O'Neill): a 64-bit linear congruential state with a permuted 32-bit output.
// Random(n) maps the output to 0..n-1 by the multiply-shift method, so the sequence of
// draws is fully defined by the seed.
namespace {

constexpr uint64_t kMultiplier = 6364136223846793005ull;
constexpr uint64_t kIncrement = 1442695040888963407ull;
// The program's one generator: the game draws every random number from it, in one order, so
// that a seed replays a game; process-wide as the Random(n) that every part of the game calls.
uint64_t state = 0x853c49e6748fea9bull;
// The seed it was last given, part of the same state: a failure on a map made from the clock
// can be made again from it.
uint64_t lastSeed = 0;

}  // namespace

uint32_t RandomBits() {
  const uint64_t old = state;
  state = old * kMultiplier + kIncrement;
  const uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  const uint32_t rot = static_cast<uint32_t>(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int32_t Random(int32_t n) {
  if (n <= 0) return 0;
  return static_cast<int32_t>((static_cast<uint64_t>(RandomBits()) * static_cast<uint64_t>(n)) >> 32);
}

void RandSeed(uint64_t seed) {
  lastSeed = seed;
  state = 0;
  RandomBits();
  state += seed;
  RandomBits();
}

uint64_t LastSeed() { return lastSeed; }

uint64_t RandomState() { return state; }

void SetRandomState(uint64_t value) { state = value; }

void Randomize() { RandSeed(PerformanceCounter()); }
