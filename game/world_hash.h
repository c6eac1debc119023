// The recording's integrity hash of a world: a recording stores it every few seconds, and a
// game played again from the recording must reach the same value at the same ticks.
#pragma once

#include <cstdint>

struct TWorld;

// A 64-bit hash of every field of the world that play reads, defined to the bit so that every
// build on every system gives the same value for the same world:
//   - each value is taken as one 64-bit word: integers and enums by their value (signed ones
//     as their 32-bit two's complement pattern, zero-extended), bools as 0 or 1, doubles by
//     their IEEE bit pattern, extended reals (the bullets' long doubles) as three words, sign,
//     binary exponent and the 64-bit significand (zero as sign only; infinities and NaNs as
//     fixed markers), which is exactly the x87 value without its storage padding;
//   - the words are mixed in a fixed order (the order of TWorld's members; lists as their
//     count, then each record in use) by the multiply-rotate step in world_hash.cpp, finished
//     with a 64-bit avalanche;
//   - an enemy slot past the list's count still brings its last shot (FireTick, HasFired):
//     a load that reuses the slot keeps it, so it still decides when that enemy fires.
// Changing what goes in, or in what order, changes every recording's checkpoints: it is part
// of the recording format and goes with a new format version.
uint64_t WorldHash(const TWorld& world);
