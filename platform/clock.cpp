#include "platform/clock.h"

#include <chrono>
#include <utility>

namespace {

std::function<uint32_t()>& TickSource() {
  static std::function<uint32_t()> source;
  return source;
}

uint32_t RealTickCount() {
  using namespace std::chrono;
  const auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  return static_cast<uint32_t>(static_cast<uint64_t>(ms));
}

}  // namespace

uint32_t GetTickCount() {
  auto& source = TickSource();
  return source ? source() : RealTickCount();
}

void SetTickSource(std::function<uint32_t()> source) { TickSource() = std::move(source); }

TManualClock::TManualClock(uint32_t start) : now_(start) {
  SetTickSource([this] { return now_; });
}

TManualClock::~TManualClock() { SetTickSource(nullptr); }

uint64_t PerformanceCounter() {
  using namespace std::chrono;
  return static_cast<uint64_t>(duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count());
}

uint64_t PerformanceFrequency() { return 1000000000ull; }
