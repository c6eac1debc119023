// How the game reaches the program around it without knowing it: the quick-save file's
// writing and reading, which the saved-game code does. The shell makes the host and hands it
// to the game scene; a hook left empty does nothing.
#pragma once

#include <functional>
#include <string>

struct TWorld;

struct TGameHost {
  std::function<void(const TWorld&, const std::string&)> SaveGame;  // throws on failure, the old file kept
  std::function<void(TWorld&, const std::string&)> LoadGame;        // throws on failure, the world unchanged
};

// Runs a hook when it is installed.
template <typename Hook, typename... Args>
void CallHost(const Hook& hook, Args&&... args) {
  if (hook) hook(std::forward<Args>(args)...);
}
