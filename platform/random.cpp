#include "platform/random.h"

#include "platform/clock.h"

namespace {

// The seed the generator was last given, part of its state: a failure on a map made from the
// clock can be made again from it.
uint64_t lastSeed = 0;

}  // namespace

using random_detail::state;

void RandSeed(uint64_t seed) {
  lastSeed = seed;
  state = 0;
  RandomBits();
  state += seed;
  RandomBits();
}

uint64_t LastSeed() {
  return lastSeed;
}

uint64_t RandomState() {
  return state;
}

void SetRandomState(uint64_t value) {
  state = value;
}

void Randomize() {
  RandSeed(PerformanceCounter());
}
