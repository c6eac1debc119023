// The quick-save file: the map, decorations, enemies and the player's essentials as
// little-endian 32-bit integers in the compressed container.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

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

// What SaveGame writes and LoadGame reads, without the file: the compressed container of the
// world's record, and a load from a file's bytes (fileName only names it in the messages).
std::vector<uint8_t> SavedGameFileBytes(const TWorld& world);
void LoadGameFromBytes(TWorld& world, std::vector<uint8_t> fileBytes, const std::string& fileName);

// The game scene's host for the quick save: SaveGame and LoadGame.
TGameHost QuickSaveHost();
