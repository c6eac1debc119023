// Feeds arbitrary bytes through the whole quick-load path: the container, the record parser,
// the checks, and (for what passes them) the world update and a few ticks of the game.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/game_scene.h"
#include "game/world.h"
#include "gfx/compressed_stream.h"
#include "gfx/draw_list.h"
#include "platform/clock.h"
#include "saves/saved_game.h"
#include "saves/saved_game_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    DrawList = new TPDR_ZBuffer;
    DrawList->Init(512);
    return true;
  }();
  (void)ready;
  static TManualClock clock(1000);
  World = TWorld{};
  TMemoryStream stream(std::vector<uint8_t>(data, data + size));
  try {
    DecompressStream(stream);
    const TSavedGame game = DecodeSavedGame(stream.Bytes());
    ValidateSavedGame(game);
    ApplySavedGame(game);
  } catch (const EStreamError&) {
    return 0;
  } catch (const ESaveError&) {
    return 0;
  }
  for (int i = 0; i < 20; ++i) {
    clock.Advance(7);
    GameSceneProcess();
  }
  return 0;
}
