#include "platform/compressed_stream.h"
#include "platform/files.h"
#include "platform/memory_stream.h"
#include "saves/saved_game.h"
#include "saves/saved_game_format.h"

std::vector<uint8_t> SavedGameFileBytes(const TWorld& world) {
  TMemoryStream stream(EncodeSavedGame(CaptureWorld(world)));
  CompressStream(stream);
  return stream.Bytes();
}

void SaveGame(const TWorld& world, const std::string& fileName) {
  // Through a temporary file and a rename, so a failed or interrupted save never costs the
  // player the previous quick save.
  WriteWholeFileSafely(NativePath(fileName), SavedGameFileBytes(world));
}

TGameHost QuickSaveHost() {
  TGameHost host;
  host.SaveGame = [](const TWorld& world, const std::string& file) { SaveGame(world, file); };
  host.LoadGame = [](TWorld& world, const std::string& file) {
    if (file.empty() || !FileExists(NativePath(file))) return false;
    LoadGame(world, file);
    return true;
  };
  return host;
}
