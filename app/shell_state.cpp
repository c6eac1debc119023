#include "app/shell_state.h"

#include "game/game_host.h"
#include "saves/saved_game.h"

uint8_t CurrentScene = sceneMainMenu;
bool AppActive = true;

void InstallGameHost() {
  GameHost.ShowGame = [] { CurrentScene = sceneGame; };
  GameHost.ShowPause = [] { CurrentScene = sceneGamePause; };
  GameHost.ShowMainMenu = [] { CurrentScene = sceneMainMenu; };
  GameHost.SaveGame = [](const std::string& file) { SaveGame(file); };
  GameHost.LoadGame = [](const std::string& file) { LoadGame(file); };
}
