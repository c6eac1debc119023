// What the shell shares with every scene: the program's folder, the interface texture and the
// rendering device. The shell sets them at start-up; tests install their own.
#pragma once

#include <string>

class TAGFImage;
class TPowerDraw;

// The program's folder with a trailing separator; data paths are AppDir + "img\tex0.tga".
extern std::string AppDir;
// The interface texture from "img\tex0.tga", magenta keyed out; owned by the shell.
extern TAGFImage* GuiTexture;

// The main form's rendering device. Tests install an offscreen device of their own.
TPowerDraw& PDraw();
void SetShellDevice(TPowerDraw* device);
