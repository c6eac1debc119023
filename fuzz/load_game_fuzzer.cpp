// Feeds arbitrary bytes through the whole quick-load path: the container, the record parser,
// the checks, and (for what passes them) the world update and a few ticks of the game.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/game_scene.h"
#include "game/world.h"
#include "platform/compressed_stream.h"
#include "gfx/draw_list.h"
#include "gui/shell_resources.h"
#include "platform/clock.h"
#include "saves/saved_game.h"
#include "saves/saved_game_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // One scene for the whole run, as the game keeps one; nothing is drawn, so its draw list is
  // made ready by hand and the shell has no device.
  static TShellResources shell;
  static TGameScene scene(shell);
  static const bool ready = [] {
    scene.DrawList().Init(512);
    return true;
  }();
  (void)ready;
  static TManualClock clock(1000);
  scene.World = TWorld{};
  TMemoryStream stream(std::vector<uint8_t>(data, data + size));
  try {
    DecompressStream(stream);
    const TSavedGame game = DecodeSavedGame(stream.Bytes());
    ValidateSavedGame(game);
    ApplySavedGame(scene.World, game);
  } catch (const EStreamError&) {
    return 0;
  } catch (const ESaveError&) {
    return 0;
  }
  for (int i = 0; i < 20; ++i) {
    clock.Advance(7);
    scene.Process();
  }
  return 0;
}
