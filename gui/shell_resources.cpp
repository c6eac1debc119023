#include "gui/shell_resources.h"

#include <cassert>

#include "platform/files.h"

std::string ChooseWriteDir(const std::string& programFolder, bool programFolderWritable,
                           const std::function<std::string()>& perUserFolder) {
  return programFolderWritable ? programFolder : perUserFolder();
}

std::string TShellResources::WriteDir() {
  if (!writeDir_ || writeDir_->first != AppDir)
    writeDir_.emplace(AppDir, ChooseWriteDir(AppDir, FolderWritable(AppDir), PerUserDataFolder));
  return writeDir_->second;
}

TPowerDraw& TShellResources::PDraw() const {
  assert(Device != nullptr && "no rendering device installed");
  return *Device;
}
