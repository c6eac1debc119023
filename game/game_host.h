// How the game reaches the program around it without knowing it: the scene switches it asks
// for and the quick-save file's writing and reading. The shell installs the hooks at start-up;
// a hook left empty does nothing.
#pragma once

#include <functional>
#include <string>

struct TGameHost {
  std::function<void()> ShowGame;      // a new world is ready to play
  std::function<void()> ShowPause;
  std::function<void()> ShowMainMenu;  // the world stays for a later return
  std::function<void(const std::string&)> SaveGame;  // throws on failure, the old file kept
  std::function<void(const std::string&)> LoadGame;  // throws on failure, the world unchanged
};

extern TGameHost GameHost;

// Runs a hook when it is installed.
template <typename Hook, typename... Args>
void CallHost(const Hook& hook, Args&&... args) {
  if (hook) hook(std::forward<Args>(args)...);
}
