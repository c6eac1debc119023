/*
 * Reads a recording, steps a playback over a fresh game scene until it stops, then answers with
 * either a report or a single error line, never both.
 */
#include "app/verify.h"

#include <cinttypes>
#include <cstdio>
#include <exception>
#include <memory>

#include "game/game_scene.h"
#include "game/world_hash.h"
#include "gui/shell_resources.h"
#include "platform/files.h"
#include "records/playback.h"
#include "records/recording_reader.h"

namespace {

// Sixteen zero-padded digits and the terminating null fill the 17 bytes exactly: 255 gives
// 00000000000000ff.
std::string Hex(uint64_t v) {
  char text[17];
  std::snprintf(text, sizeof text, "%016" PRIx64, v);
  return text;
}

}  // namespace

TCommandLineAnswer VerifyRecording(const std::string& path) {
  std::shared_ptr<const TRecording> recording;
  try {
    recording = std::make_shared<const TRecording>(ReadRecording(ReadWholeFile(path)));
  } catch (const std::exception& e) {
    return TCommandLineAnswer{"", "vorlix: " + path + ": " + e.what() + "\n", kExitRecordingFailed};
  }
  TShellResources shell;
  TGameScene game(shell);
  TPlayback playback(recording, game);
  // Step does the work in the condition; the mismatch and the final world are read only once it
  // returns false.
  while (playback.Step()) {
  }
  if (playback.MismatchFrom())
    return TCommandLineAnswer{"", "vorlix: " + path + ": " + playback.MismatchMessage() + "\n", kExitRecordingFailed};
  // Without a recorded end, the ticks played back stand in for the recorded play time.
  const uint64_t playTicks = recording->End ? recording->Stats.PlayTicks : playback.Tick();
  std::string out = path + "\n";
  out += std::string("result: ") + GameEndWords(recording->End).Long + "\n";
  out += "play time: " + PlayClock(playTicks) + "\n";
  out += "ticks: " + std::to_string(playback.Tick()) + "\n";
  out += "final world hash: " + Hex(WorldHash(game.World)) + "\n";
  return TCommandLineAnswer{out, "", kExitSuccess};
}
