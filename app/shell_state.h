// What the shell offers every scene: the active scene id, the program folder, the shared
// interface texture and the main form's rendering device.
#pragma once

#include <cstdint>
#include <string>

class TAGFImage;
class TPowerDraw;

enum : uint8_t {
  sceneMainMenu = 0,
  sceneQuit = 1,
  sceneNewGame = 2,
  sceneGame = 10,
  sceneGamePause = 11,
};

extern uint8_t CurrentScene;
// The program's folder with a trailing separator; data paths are AppDir + "img\tex0.tga".
extern std::string AppDir;
extern bool AppActive;
// The interface texture from "img\tex0.tga", magenta keyed out; owned by the shell.
extern TAGFImage* GuiTexture;

// The main form's rendering device. Tests install an offscreen device of their own.
TPowerDraw& PDraw();
void SetShellDevice(TPowerDraw* device);
