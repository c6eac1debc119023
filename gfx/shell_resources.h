// What the shell shares with every scene: the program's folder, the interface texture and the
// rendering device. The shell sets them at start-up; tests install their own.
#pragma once

#include <functional>
#include <string>

class TAGFImage;
class TPowerDraw;

// The program's folder with a trailing separator; data paths are AppDir + "img\tex0.tga".
extern std::string AppDir;
// Where the game writes its quick save and its log: AppDir while the program's folder is
// writable (the built game, a copy on a USB stick), otherwise the player's own data folder
// (an installed game), found and created the first time it is needed. Empty when there is
// nowhere to write. Decided once per AppDir.
std::string WriteDir();
// The rule itself: `perUserFolder` is asked only when the program's folder is not writable.
std::string ChooseWriteDir(const std::string& programFolder, bool programFolderWritable,
                           const std::function<std::string()>& perUserFolder);

// The interface texture from "img\tex0.tga", magenta keyed out; owned by the shell.
extern TAGFImage* GuiTexture;

// The main form's rendering device. Tests install an offscreen device of their own.
TPowerDraw& PDraw();
void SetShellDevice(TPowerDraw* device);
