// The frame timer: run from the message loop's idle time, each pass raises one render
// event and then as many process events as are due at FPS per second, at most 8 a pass.
// With a frame cap the render event comes at most MaxFps times a second; the process events
// keep their pace.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>

class TPowerTimer {
 public:
  TPowerTimer();

  int32_t FPS = 150;
  // Render events a second at most; 0 (or less) for no cap.
  int32_t MaxFps = 0;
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
  // R is 0, cap it at 8), raise OnRender once (under a cap, only when a frame is due), then
  // OnProcess once per whole unit.
  void Pass();
  // Milliseconds from now until the next pass has something to raise (a frame or a tick),
  // rounded up; 0 when that is now or the timer cannot tell.
  uint32_t MsUntilDue() const;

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
  // Under a cap: counts elapsed times MaxFps since the last frame; a frame is due at Frequency
  // (the first pass always has one).
  uint64_t frameCredit_ = std::numeric_limits<uint64_t>::max();
  bool FrameDue(uint64_t elapsed);
};
