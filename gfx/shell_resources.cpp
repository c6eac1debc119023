/*
 * Keeps the program folder, interface texture and device as globals, and remembers the chosen
 * write folder beside the AppDir it was chosen for.
 */
#include "gfx/shell_resources.h"

#include <cassert>
#include <optional>

#include "platform/files.h"

std::string AppDir;
TAGFImage* GuiTexture = nullptr;

namespace {
TPowerDraw* shellDevice = nullptr;
// The write folder as decided for the program folder it was decided for.
std::optional<std::pair<std::string, std::string>> writeDir;
}  // namespace

std::string ChooseWriteDir(const std::string& programFolder, bool programFolderWritable,
                           const std::function<std::string()>& perUserFolder) {
  return programFolderWritable ? programFolder : perUserFolder();
}

std::string WriteDir() {
  // The stored AppDir is compared so that a changed AppDir decides again; otherwise the first
  // answer stands, even an empty one.
  if (!writeDir || writeDir->first != AppDir)
    writeDir.emplace(AppDir, ChooseWriteDir(AppDir, FolderWritable(AppDir), PerUserDataFolder));
  return writeDir->second;
}

TPowerDraw& PDraw() {
  assert(shellDevice != nullptr && "no rendering device installed");
  return *shellDevice;
}

void SetShellDevice(TPowerDraw* device) {
  shellDevice = device;
}
