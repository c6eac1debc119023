// What the shell offers every scene: the active scene id and whether the program has focus,
// beside the resources every scene shares (gfx/shell_resources.h); and the game's hooks into it.
#pragma once

#include <cstdint>
#include <string>

#include "gfx/shell_resources.h"

enum : uint8_t {
  sceneMainMenu = 0,
  sceneQuit = 1,
  sceneNewGame = 2,
  sceneGame = 10,
  sceneGamePause = 11,
};

extern uint8_t CurrentScene;
extern bool AppActive;

// Connects the game's scene requests to CurrentScene and its quick save and load to the
// saved-game code.
void InstallGameHost();
