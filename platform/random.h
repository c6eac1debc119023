// The game's one pseudo-random generator. A fixed algorithm of our own (PCG32, XSH-RR output
// of a 64-bit LCG) so that a seed gives the same sequence on every platform and library.
#pragma once

#include <cstdint>

// A uniform integer in 0 .. n-1; 0 when n <= 0.
int32_t Random(int32_t n);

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

// The raw 32-bit output, for tests of the algorithm itself.
uint32_t RandomBits();
