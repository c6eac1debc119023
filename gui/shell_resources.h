// What the shell shares with every scene: the program's folder, where the game writes, the
// interface texture and the rendering device. The shell owns one and hands it to each scene
// it makes; tests make their own.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

class TAGFImage;
class TPowerDraw;

struct TShellResources {
  // The program's folder with a trailing separator; data paths are AppDir + "img\tex0.tga".
  std::string AppDir;
  // The interface texture from "img\tex0.tga", magenta keyed out; owned by the shell. Sprites
  // name it by this member's address, so a texture replaced since a tick still draws.
  TAGFImage* GuiTexture = nullptr;
  // The rendering device, once the shell has one.
  TPowerDraw* Device = nullptr;

  TPowerDraw& PDraw() const;

  // The interface texture from AppDir's "img\tex0.tga" on the device, magenta keyed out; a
  // picture that fails to load simply draws nothing. Released with its device textures.
  void LoadGuiTexture();
  void ReleaseGuiTexture();

  // Where the game writes its quick save and its log: AppDir while the program's folder is
  // writable (the built game, a copy on a USB stick), otherwise the player's own data folder
  // (an installed game), found and created the first time it is needed. Empty when there is
  // nowhere to write. Decided once per AppDir.
  std::string WriteDir();

 private:
  std::optional<std::pair<std::string, std::string>> writeDir_;  // for the AppDir it was decided for
};

// The rule itself: `perUserFolder` is asked only when the program's folder is not writable.
std::string ChooseWriteDir(const std::string& programFolder, bool programFolderWritable,
                           const std::function<std::string()>& perUserFolder);
