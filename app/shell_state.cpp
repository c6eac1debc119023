#include "app/shell_state.h"

#include <cassert>

uint8_t CurrentScene = sceneMainMenu;
std::string AppDir;
bool AppActive = true;
TAGFImage* GuiTexture = nullptr;

namespace {
TPowerDraw* shellDevice = nullptr;
}

TPowerDraw& PDraw() {
  assert(shellDevice != nullptr && "no rendering device installed");
  return *shellDevice;
}

void SetShellDevice(TPowerDraw* device) {
  shellDevice = device;
}
