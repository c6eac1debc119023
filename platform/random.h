// The game's one pseudo-random generator. A fixed algorithm of our own (PCG32, XSH-RR output
// of a 64-bit LCG) so that a seed gives the same sequence on every platform and library.
#pragma once

#include <cstdint>

namespace random_detail {
// PCG32 (O'Neill): a 64-bit linear congruential state with a permuted 32-bit output. The
// program's one generator: the game draws every random number from it, in one order, so that a
// seed replays a game. Here rather than in random.cpp so that the draws of the game's hot paths
// (four for every step a soldier takes) are made in place instead of by calls.
inline constexpr uint64_t kMultiplier = 6364136223846793005ull;
inline constexpr uint64_t kIncrement = 1442695040888963407ull;
inline uint64_t state = 0x853c49e6748fea9bull;
}  // namespace random_detail

// The raw 32-bit output, for tests of the algorithm itself.
inline uint32_t RandomBits() {
  using namespace random_detail;
  const uint64_t old = state;
  state = old * kMultiplier + kIncrement;
  const uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  const uint32_t rot = static_cast<uint32_t>(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

// A uniform integer in 0 .. n-1 by the multiply-shift method, so that the sequence of draws is
// fully defined by the seed; 0 when n <= 0.
inline int32_t Random(int32_t n) {
  if (n <= 0) return 0;
  return static_cast<int32_t>((static_cast<uint64_t>(RandomBits()) * static_cast<uint64_t>(n)) >> 32);
}

// Seeds the generator from the high-resolution clock.
void Randomize();

// Seeds the generator with a known value (tests, replays).
void RandSeed(uint64_t seed);

// The seed of the last RandSeed or Randomize: a test whose world came from the clock names it
// when it fails, so that the world can be made again.
uint64_t LastSeed();

// The generator's whole state, for replays that hash it.
uint64_t RandomState();

// Puts the generator back in a state RandomState gave: a watched game goes on from a world it
// kept on its way.
void SetRandomState(uint64_t state);
