#include "platform/error_report.h"

#include <SDL.h>

#include <atomic>
#include <cstdio>

#include "platform/sdl_device.h"

namespace {
// Process-wide: an error box is the program's, not a window's, and a headless run (a test, a
// replay) turns them off once for every report that follows, from any thread.
std::atomic<bool> gBoxesEnabled{true};
}

void SetErrorBoxesEnabled(bool enabled) {
  gBoxesEnabled = enabled;
}

void ReportError(const std::string& message) {
  std::fprintf(stderr, "Vorlix: %s\n", message.c_str());
  std::fflush(stderr);
  if (!gBoxesEnabled) return;
  // Only with a real window: the offscreen device and a machine without a display have
  // nobody to show a box to.
  SDL_Window* window = CurrentGameWindow();
  if (window == nullptr || SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Vorlix", message.c_str(), window);
}
