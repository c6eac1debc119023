// Feeds arbitrary bytes through the whole quick-load path: the container, the record parser,
// the checks, and (for what passes them) the world update and a few ticks of the game.
// Two promises of the load are checked on every input: a refused file leaves the running
// world exactly as it was, and an accepted one saves back to the record it was read from.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "game/game_scene.h"
#include "game/new_game.h"
#include "game/world.h"
#include "gfx/draw_list.h"
#include "gui/shell_resources.h"
#include "platform/clock.h"
#include "platform/compressed_stream.h"
#include "platform/random.h"
#include "saves/saved_game.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "load_game_fuzzer: %s\n", what);
  std::abort();
}

// The plain record of a container the loader accepted (so it must open).
std::vector<uint8_t> Payload(std::vector<uint8_t> fileBytes) {
  TMemoryStream stream(std::move(fileBytes));
  DecompressStream(stream);
  return stream.Bytes();
}

// Saving the loaded world writes the record that was read, up to its last field: the reader
// ignores bytes after the last record, and nothing else may be lost or changed on the way.
void CheckSavesBackTheSameRecord(const TWorld& loaded, const std::vector<uint8_t>& fileBytes) {
  const std::vector<uint8_t> read = Payload(fileBytes);
  const std::vector<uint8_t> written = Payload(SavedGameFileBytes(loaded));
  if (written.size() > read.size() || !std::equal(written.begin(), written.end(), read.begin()))
    Fail("an accepted save does not write back the record it was read from");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // One scene for the whole run, as the game keeps one; nothing is drawn, so its draw list is
  // made ready by hand and the shell has no device. The world a load replaces is a game in
  // progress, the same one for every input.
  static TManualClock clock(1000);
  static TShellResources shell;
  static TGameScene scene(shell);
  static const TWorld running = [] {
    scene.DrawList().Init(512);
    RandSeed(20240611);
    TWorld w;
    GenerateWorld(w);
    return w;
  }();
  clock.Set(1000);
  RandSeed(7);
  scene.World = running;
  const std::vector<uint8_t> fileBytes(data, data + size);
  try {
    LoadGameFromBytes(scene.World, fileBytes, "fuzz.vsf");
  } catch (const EStreamError&) {
    if (!(scene.World == running)) Fail("a refused save changed the world");
    return 0;
  } catch (const ESaveError&) {
    if (!(scene.World == running)) Fail("a refused save changed the world");
    return 0;
  }
  CheckSavesBackTheSameRecord(scene.World, fileBytes);
  for (int i = 0; i < 20; ++i) {
    clock.Advance(7);
    scene.Process();
  }
  return 0;
}
