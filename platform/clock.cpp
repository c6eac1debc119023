#include "platform/clock.h"

#include <time.h>

#include <chrono>
#include <utility>

namespace {

// The installed source, when there is one: a plain pointer, so that the game's many readings
// of the count cost one test. Process-wide like the system's own counter it stands in for.
const std::function<uint32_t()>* tickSource = nullptr;

// A millisecond count needs no finer clock than the kernel's tick, which is read without
// touching the hardware counter: the game reads it several times per soldier per tick.
// Its few milliseconds of granularity are finer than the tick counts players know.
uint32_t RealTickCount() {
#ifdef CLOCK_MONOTONIC_COARSE
  timespec now;
  if (clock_gettime(CLOCK_MONOTONIC_COARSE, &now) == 0)
    return static_cast<uint32_t>(static_cast<uint64_t>(now.tv_sec) * 1000u +
                                 static_cast<uint64_t>(now.tv_nsec) / 1000000u);
#endif
  using namespace std::chrono;
  const auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  return static_cast<uint32_t>(static_cast<uint64_t>(ms));
}

}  // namespace

bool LocalTime(std::time_t when, std::tm* parts) {
#ifdef _WIN32
  return localtime_s(parts, &when) == 0;
#else
  return localtime_r(&when, parts) != nullptr;
#endif
}

using clock_detail::heldCount;

uint32_t clock_detail::UnheldTickCount() {
  return tickSource != nullptr ? (*tickSource)() : RealTickCount();
}

TTickCountHold::TTickCountHold(uint32_t now) : outer_(heldCount), now_(now) {
  heldCount = &now_;
}

TTickCountHold::~TTickCountHold() {
  heldCount = outer_;
}

void SetTickSource(std::function<uint32_t()> source) {
  static std::function<uint32_t()> held;
  held = std::move(source);
  tickSource = held ? &held : nullptr;
}

TManualClock::TManualClock(uint32_t start) : now_(start) {
  SetTickSource([this] { return now_; });
}

TManualClock::~TManualClock() {
  SetTickSource(nullptr);
}

namespace {

// Process-wide like the counter it stands in for: a test or a replay installs recorded time
// once, and every reading of the program sees it.
std::function<uint64_t()>& CounterSource() {
  static std::function<uint64_t()> source;
  return source;
}

}  // namespace

void SetCounterSource(std::function<uint64_t()> source) {
  CounterSource() = std::move(source);
}

uint64_t PerformanceCounter() {
  if (auto& source = CounterSource()) return source();
  using namespace std::chrono;
  return static_cast<uint64_t>(duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count());
}

uint64_t PerformanceFrequency() {
  return 1000000000ull;
}
