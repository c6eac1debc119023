/*
 * Carries the capture state through SDL's queue as a user event with code 1 or 0.
 */
#include "platform/pointer_capture.h"

#include <cstdint>

namespace {

constexpr uint32_t kNoEvent = static_cast<uint32_t>(-1);

// The event type, registered with SDL on first use.
uint32_t PointerCaptureEvent() {
  static const uint32_t type = SDL_RegisterEvents(1);
  return type;
}

}  // namespace

void PostPointerCapture(bool captured) {
  const uint32_t type = PointerCaptureEvent();
  if (type == kNoEvent) return;
  SDL_Event e{};
  e.type = type;
  e.user.code = captured ? 1 : 0;
  SDL_PushEvent(&e);
}

std::optional<bool> PointerCaptureOf(const SDL_Event& e) {
  // If registration failed, an event typed kNoEvent would pass the first test, so the second
  // rejects it.
  if (e.type != PointerCaptureEvent() || e.type == kNoEvent) return std::nullopt;
  return e.user.code != 0;
}
