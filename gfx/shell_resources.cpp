#include "gfx/shell_resources.h"

#include <cassert>

std::string AppDir;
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
