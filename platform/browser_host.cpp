// The browser build's side of the platform: the page's frame callback runs the frames, and the
// player's files reach the browser's storage after each frame that changed them. The page's
// script (web/page.js) mounts that storage and shows what the browser refuses.
#include <emscripten/emscripten.h>

#include <functional>
#include <utility>

#include "platform/browser_host.h"
#include "platform/frame_loop.h"
#include "platform/pointer_capture.h"

namespace {

struct TFrames {
  std::function<bool()> Frame;
  std::function<int()> ExitStatus;
};

// The frames the page's callback runs: held here because main has returned by then. A mutable
// global for that reason alone.
TFrames* running = nullptr;
bool filesChanged = false;

void StoreChangedFiles() {
  if (!filesChanged) return;
  filesChanged = false;
  EM_ASM({
    if (Module.vorlixStoreFiles) Module.vorlixStoreFiles();
  });
}

void OneFrame() {
  const bool goesOn = running->Frame();
  StoreChangedFiles();
  if (goesOn) return;
  emscripten_cancel_main_loop();
  TFrames* ended = std::exchange(running, nullptr);
  const int status = ended->ExitStatus();
  // The program itself (its form, the window, the sound) ends with the functions that hold it.
  delete ended;
  StoreChangedFiles();
  EM_ASM({ if (Module.vorlixEnded) Module.vorlixEnded($0); }, status);
}

}  // namespace

void BrowserFilesChanged() { filesChanged = true; }

// The page's pointer lock began (1) or ended (0).
extern "C" EMSCRIPTEN_KEEPALIVE void vorlix_pointer_captured(int captured) { PostPointerCapture(captured != 0); }

int RunFrames(std::function<bool()> frame, std::function<void()> idle, std::function<int()> exitStatus) {
  (void)idle;  // the page waits for its next frame callback itself
  running = new TFrames{std::move(frame), std::move(exitStatus)};
  // Called at the browser's own frame rate; the game's timer decides what each call does.
  emscripten_set_main_loop(OneFrame, 0, 0);
  return 0;
}

bool BrowserFullScreen() {
  return EM_ASM_INT({ return Module.vorlixIsFullScreen && Module.vorlixIsFullScreen() ? 1 : 0; }) != 0;
}

bool BrowserFullScreen(bool wanted) {
  EM_ASM({ if (Module.vorlixFullScreen) Module.vorlixFullScreen($0 != 0); }, wanted);
  return BrowserFullScreen();
}

void BrowserScaleSharply(bool sharp) {
  EM_ASM({ if (Module.vorlixScaleSharply) Module.vorlixScaleSharply($0 != 0); }, sharp);
}
