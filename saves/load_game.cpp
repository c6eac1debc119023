/*
 * Loads a saved game in stages: read, unpack in place, decode, check, apply. Each stage works on
 * the previous one's result, and the world comes in only at the last.
 */
#include <utility>

#include "platform/compressed_stream.h"
#include "platform/files.h"
#include "platform/memory_stream.h"
#include "saves/saved_game.h"
#include "saves/saved_game_format.h"

void LoadGame(TWorld& world, const std::string& fileName) {
  LoadGameFromBytes(world, ReadWholeFile(NativePath(fileName)), fileName);
}

void LoadGameFromBytes(TWorld& world, std::vector<uint8_t> fileBytes, const std::string& fileName) {
  TMemoryStream stream(std::move(fileBytes));
  TSavedGame game;
  try {
    DecompressStream(stream);
    game = DecodeSavedGame(stream.Bytes());
    ValidateSavedGame(game);
  } catch (const EStreamError& e) {
    // Rethrown as the same type, so a caller can still tell the errors apart.
    throw EStreamError("The saved game \"" + fileName + "\" is damaged: " + e.what());
  } catch (const ESaveError& e) {
    throw ESaveError("The saved game \"" + fileName + "\" is damaged: " + e.what());
  }
  // Nothing of the world has changed up to here.
  ApplySavedGame(world, game);
}
