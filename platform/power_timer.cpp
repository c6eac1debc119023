#include "platform/power_timer.h"

#include <limits>

#include "platform/clock.h"
#include "platform/numeric.h"

namespace {
constexpr double kMaxTicksPerPass = 8.0;
}

TPowerTimer::TPowerTimer() : Counter(PerformanceCounter), Frequency(PerformanceFrequency()) {}

// The first pass only sets the measuring point: counting from construction would charge
// the whole start-up (or a test's own set-up of the counter) to the first frame. It counts
// as a pass with no time elapsed, so it renders and runs no tick.
void TPowerTimer::Pass() {
  if (!MayRender && !MayProcess && !MayRealTime) return;

  const uint64_t now = Counter ? Counter() : PerformanceCounter();
  const uint64_t elapsed = started_ ? now - last_ : 0;
  last_ = now;
  started_ = true;

  int64_t rate = std::numeric_limits<int32_t>::max();
  if (elapsed != 0)
    rate = RoundToInt(static_cast<long double>(Frequency) / static_cast<long double>(elapsed));
  if (rate == 0)
    accumulator_ = 1.0;  // a stall of more than two seconds: one tick, no catching up
  else
    accumulator_ += static_cast<double>(FPS) / static_cast<double>(rate);
  if (accumulator_ > kMaxTicksPerPass) accumulator_ = kMaxTicksPerPass;
  if (accumulator_ < 0.0) accumulator_ = 0.0;  // a negative FPS runs no ticks

  if (MayRender && active_ && OnRender) OnRender();

  // Whole units nobody may process are dropped, so switching processing on later does
  // not start with a burst of stale ticks.
  while (accumulator_ >= 1.0) {
    accumulator_ -= 1.0;
    if (MayProcess && OnProcess) OnProcess();
  }

  if (MayRealTime && OnRealTime) OnRealTime();
}

void TPowerTimer::AppActivated() {
  active_ = true;
  if (OnAppActivate) OnAppActivate();
}

void TPowerTimer::AppDeactivated() {
  active_ = false;
  if (OnAppDeactivate) OnAppDeactivate();
}
