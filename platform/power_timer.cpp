#include "platform/power_timer.h"

#include <algorithm>
#include <cmath>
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

  if (FrameDue(elapsed) && MayRender && active_ && OnRender) OnRender();

  // Whole units nobody may process are dropped, so switching processing on later does
  // not start with a burst of stale ticks.
  while (accumulator_ >= 1.0) {
    accumulator_ -= 1.0;
    if (MayProcess && OnProcess) OnProcess();
  }

  if (MayRealTime && OnRealTime) OnRealTime();
}

// Credit builds at MaxFps per second and a frame spends one: over any run of passes the frames
// keep to the cap exactly, however the passes fall. At most one frame's credit is carried to
// the next pass, so a late frame is made up at once but a stall brings no burst.
bool TPowerTimer::FrameDue(uint64_t elapsed) {
  if (MaxFps <= 0 || Frequency == 0) {
    frameCredit_ = Frequency;  // a cap set later starts with a frame
    return true;
  }
  frameCredit_ =
      std::min(frameCredit_, Frequency) + std::min(elapsed, Frequency) * static_cast<uint64_t>(MaxFps);
  if (frameCredit_ < Frequency) return false;
  frameCredit_ -= Frequency;
  return true;
}

uint32_t TPowerTimer::MsUntilDue() const {
  if (!started_ || Frequency == 0) return 0;
  const uint64_t now = Counter ? Counter() : PerformanceCounter();
  const double since = static_cast<double>(now - last_);
  // Counts from the last pass until the next tick and the next frame.
  double until = std::numeric_limits<double>::infinity();
  if (MayProcess && FPS > 0) until = (1.0 - accumulator_) * static_cast<double>(Frequency) / FPS;
  if (MayRender && active_) {
    const double frame =
        MaxFps > 0 ? static_cast<double>(Frequency - std::min(frameCredit_, Frequency)) / MaxFps : 0.0;
    until = std::min(until, frame);
  }
  if (MayRealTime) until = 0.0;
  const double ms = std::ceil((until - since) * 1000.0 / static_cast<double>(Frequency));
  if (!(ms > 0.0)) return 0;
  return static_cast<uint32_t>(std::min(ms, 1000.0));
}

void TPowerTimer::AppActivated() {
  active_ = true;
  if (OnAppActivate) OnAppActivate();
}

void TPowerTimer::AppDeactivated() {
  active_ = false;
  if (OnAppDeactivate) OnAppDeactivate();
}
