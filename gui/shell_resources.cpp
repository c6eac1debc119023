/*
 * Holds the shared resources as one object: the write folder is decided on first use and kept with
 * its AppDir, and the interface texture is built on Device, which must be set before
 * LoadGuiTexture.
 */
#include "gui/shell_resources.h"

#include <cassert>

#include "platform/agf_image.h"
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

void TShellResources::LoadGuiTexture() {
  GuiTexture = new TAGFImage(&PDraw());
  GuiTexture->LoadFromFile(NativePath(AppDir + "img\\tex0.tga"), 0, 0, 256, 256, D3DFMT_A8R8G8B8);
  GuiTexture->SetTransparentColor(255, 0, 255);
}

void TShellResources::ReleaseGuiTexture() {
  if (GuiTexture == nullptr) return;
  GuiTexture->ReleaseTextures();
  delete GuiTexture;
  // Null again, so a second release returns at once and DrawMenuCursor, which tests for null,
  // draws nothing.
  GuiTexture = nullptr;
}
