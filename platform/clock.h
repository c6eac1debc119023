// Time as the game sees it: the 32-bit wrapping millisecond tick count and the
// high-resolution counter of the frame timer. Tests replace both with manual clocks.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>

namespace clock_detail {
// The innermost TTickCountHold's value, when one lives. Here so that a reading inside a held
// tick (every soldier reads the count several times a tick) is a load, not a call.
inline const uint32_t* heldCount = nullptr;
// The count from the installed source or the system.
uint32_t UnheldTickCount();
}  // namespace clock_detail

// Milliseconds since some fixed point, wrapping at 2^32.
inline uint32_t GetTickCount() {
  if (clock_detail::heldCount != nullptr) return *clock_detail::heldCount;
  return clock_detail::UnheldTickCount();
}

// The local calendar time of a moment, as the system's time zone has it; false when the
// moment is out of its range.
bool LocalTime(std::time_t when, std::tm* parts);

// Replaces the tick source (nullptr restores the real clock).
void SetTickSource(std::function<uint32_t()> source);

// Holds the count at one value while it lives: every reading inside a tick or an action sees
// the same moment, so that a recording which stores that one value plays the game again to
// the bit. Holds nest; the innermost wins.
class TTickCountHold {
 public:
  explicit TTickCountHold(uint32_t now);
  ~TTickCountHold();
  TTickCountHold(const TTickCountHold&) = delete;
  TTickCountHold& operator=(const TTickCountHold&) = delete;

 private:
  const uint32_t* outer_;
  uint32_t now_;
};

// A hand-driven tick count for tests: installs itself on construction, restores the real
// clock on destruction.
class TManualClock {
 public:
  explicit TManualClock(uint32_t start = 1000);
  ~TManualClock();
  TManualClock(const TManualClock&) = delete;
  TManualClock& operator=(const TManualClock&) = delete;
  uint32_t Now() const { return now_; }
  void Set(uint32_t ms) { now_ = ms; }
  void Advance(uint32_t ms) { now_ += ms; }

 private:
  uint32_t now_;
};

// The high-resolution counter and its frequency in counts per second.
uint64_t PerformanceCounter();
uint64_t PerformanceFrequency();

// Replaces the high-resolution counter (nullptr restores the real one); replays drive it so
// that the frame timer and Randomize see recorded time.
void SetCounterSource(std::function<uint64_t()> source);
