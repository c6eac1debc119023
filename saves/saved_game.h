// The quick-save file: the map, decorations, enemies and the player's essentials as
// little-endian 32-bit integers in the compressed container.
#pragma once

#include <stdexcept>
#include <string>

#include "game/game_host.h"

struct TWorld;

struct ESaveError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Writes the world crash-safely; on failure the previous file stays and an error is thrown.
void SaveGame(const TWorld& world, const std::string& fileName);
// Replaces the world with the file's content. Every check runs before anything changes:
// on any error (EFileError, EStreamError, ESaveError) the world is exactly as it was.
void LoadGame(TWorld& world, const std::string& fileName);

// The game scene's host for the quick save: SaveGame and LoadGame.
TGameHost QuickSaveHost();
