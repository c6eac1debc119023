// How the game reaches the program around it without knowing it: the quick-save file's
// writing and reading, which the saved-game code does. The shell makes the host and hands it
// to the game scene; a hook left empty does nothing.
#pragma once

#include <functional>
#include <string>

struct TWorld;

struct TGameHost {
  std::function<void(const TWorld&, const std::string&)> SaveGame;  // throws on failure, the old file kept
  // False when there is nothing to load (no file); throws on failure, the world unchanged.
  std::function<bool(TWorld&, const std::string&)> LoadGame;
};

// Runs a hook when it is installed.
template <typename Hook, typename... Args>
void CallHost(const Hook& hook, Args&&... args) {
  if (hook) hook(std::forward<Args>(args)...);
}
