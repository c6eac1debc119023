// The frame timer: run from the message loop's idle time, each pass raises one render
// event and then as many process events as are due at FPS per second, at most 8 a pass.
#pragma once

#include <cstdint>
#include <functional>

class TPowerTimer {
 public:
  TPowerTimer();

  int32_t FPS = 150;
  bool MayProcess = false;
  bool MayRender = false;
  bool MayRealTime = false;

  std::function<void()> OnProcess;
  std::function<void()> OnRender;
  std::function<void()> OnRealTime;
  std::function<void()> OnAppActivate;
  std::function<void()> OnAppDeactivate;

  // The counter the timer measures with; defaults to the high-resolution counter.
  std::function<uint64_t()> Counter;
  uint64_t Frequency;

  // One pass: measure the momentary rate R = frequency / elapsed counts (rounded; the
  // largest integer when nothing elapsed), add FPS / R to the accumulator (set it to 1 when
  // R is 0, cap it at 8), raise OnRender once, then OnProcess once per whole unit.
  void Pass();

  // The application gained or lost focus: raise the matching event and hold render events
  // back while inactive.
  void AppActivated();
  void AppDeactivated();
  bool AppActive() const { return active_; }

  double Accumulator() const { return accumulator_; }

 private:
  uint64_t last_ = 0;
  bool started_ = false;
  bool active_ = true;
  double accumulator_ = 0.0;
};
