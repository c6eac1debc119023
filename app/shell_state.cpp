#include "app/shell_state.h"

#include "game/game_host.h"
#include "game/game_sounds.h"
#include "saves/saved_game.h"

uint8_t CurrentScene = sceneMainMenu;
bool AppActive = true;

void InstallGameHost() {
  GameHost.ShowGame = [] { CurrentScene = sceneGame; };
  GameHost.ShowPause = [] { CurrentScene = sceneGamePause; };
  GameHost.ShowMainMenu = [] { CurrentScene = sceneMainMenu; };
  GameHost.SaveGame = [](const std::string& file) { SaveGame(file); };
  // A loaded world replaces the one playing, and the old world's sounds go with it.
  GameHost.LoadGame = [](const std::string& file) {
    LoadGame(file);
    StartWorldSounds();
  };
}
