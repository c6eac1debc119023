// Games recorded as they are played come back to the bit when the recordings are played again:
// the golden replays' games (walks, fire, quick saves and loads, a game after another, the
// gamepad, the clock's wrap, stalls) are recorded by the real shell, and each recording, played
// through a game scene of its own, meets every checkpoint. A recording whose actions were
// changed says from when it no longer matches.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/game_scene.h"
#include "game/tick.h"
#include "game/world_hash.h"
#include "gui/shell_resources.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "records/game_recorder.h"
#include "records/playback.h"
#include "records/recording_reader.h"
#include "records/recording_writer.h"
#include "tests/build_paths.h"
#include "tests/test_support.h"
#include "tools/replay/replay.h"

namespace {

struct TRecorded {
  std::string Name;
  std::shared_ptr<const TRecording> Recording;
};

// Plays a golden replay with recording on; its recordings, oldest first.
std::vector<TRecorded> RecordReplay(const std::string& name, const TTempDir& dir) {
  const std::string folder = dir.Str() + name + "/";
  std::filesystem::create_directories(folder);
  const std::string file = ReplaysDir() + "/" + name + ".replay";
  RunReplay(ParseReplay(ReadText(file), ReplaysDir()), BinaryDir(), [](const TCheckpoint&) {}, nullptr,
            nullptr, folder);
  std::vector<TRecorded> out;
  for (const std::string& f : RecordingsOldestFirst(folder))
    out.push_back({f, std::make_shared<const TRecording>(ReadRecording(ReadWholeFile(folder + f)))});
  return out;
}

// Plays a recording to its end through a scene of its own; the tick it stopped at. Checks on
// the way that the tally's play time ends with the tick that last decided the game.
uint64_t PlayThrough(const std::shared_ptr<const TRecording>& recording) {
  TShellResources shell;
  TGameScene game(shell);
  TPlayback playback(recording, game);
  uint64_t decided = 0;
  bool running = GameRunning(game.World);
  while (playback.Step()) {
    if (running && !GameRunning(game.World)) decided = playback.Tick();
    running = GameRunning(game.World);
  }
  EXPECT_EQ(playback.MismatchMessage(), "");
  if (recording->End == TGameEnd::Won || recording->End == TGameEnd::Lost) {
    EXPECT_EQ(recording->Stats.PlayTicks, decided);
  } else if (recording->End) {
    EXPECT_EQ(recording->Stats.PlayTicks, recording->Ticks.size());
  }
  return playback.Tick();
}

TEST(RecordedGame, EveryGoldenGamePlaysBackToTheBit) {
  TTempDir dir;
  const struct {
    const char* replay;
    size_t games;
  } cases[] = {
      {"win_small_map", 1},      {"lose_standing", 1},         {"save_load_across_win", 1},
      {"menu_and_new_game", 2},  {"gamepad_walk_aim_fire", 1}, {"clock_wrap", 1},
      {"pause_and_stalls", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.replay);
    const std::vector<TRecorded> recordings = RecordReplay(c.replay, dir);
    ASSERT_EQ(recordings.size(), c.games);
    for (const TRecorded& r : recordings) {
      SCOPED_TRACE(r.Name);
      ASSERT_FALSE(r.Recording->CutShort());
      ASSERT_GE(r.Recording->Checkpoints.size(), 2u) << "the start's and the end's at least";
      EXPECT_EQ(PlayThrough(r.Recording), r.Recording->Ticks.size());
    }
  }
}

TEST(RecordedGame, QuickLoadsComeFromTheRecordingNotTheDisk) {
  TTempDir dir;
  const std::vector<TRecorded> recordings = RecordReplay("save_load_across_win", dir);
  ASSERT_EQ(recordings.size(), 1u);
  const TRecording& r = *recordings[0].Recording;
  EXPECT_EQ(r.End, TGameEnd::Won);
  const auto loads = std::count_if(r.Events.begin(), r.Events.end(),
                                   [](const TRecordingEvent& e) { return e.Kind == TRecordingEventKind::QuickLoad; });
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(std::count_if(r.Events.begin(), r.Events.end(),
                          [](const TRecordingEvent& e) { return e.Kind == TRecordingEventKind::QuickSave; }),
            1);
  // Played where no quick save exists at all, the game still loads what the recording holds.
  TTempDir elsewhere;
  TScopedEnv home("HOME", elsewhere.Str().c_str());
  EXPECT_EQ(PlayThrough(recordings[0].Recording), r.Ticks.size());
  // The tally: the win took some shots, and some of them hit.
  EXPECT_GT(r.Stats.ShotsFired, 0u);
  EXPECT_GT(r.Stats.ShotsHit, 0u);
  EXPECT_LE(r.Stats.ShotsHit, r.Stats.ShotsFired);
  EXPECT_GT(r.Stats.Kills, 0u);
  EXPECT_LT(r.Stats.PlayTicks, r.Ticks.size()) << "the time after the win is not play";
}

TEST(RecordedGame, AChangedActionIsCaughtAtTheNextCheckpoint) {
  TTempDir dir;
  const std::vector<TRecorded> recordings = RecordReplay("win_small_map", dir);
  ASSERT_EQ(recordings.size(), 1u);
  auto changed = std::make_shared<TRecording>(*recordings[0].Recording);
  // The first walk goes elsewhere.
  const auto walk = std::find_if(changed->Actions.begin(), changed->Actions.end(),
                                 [](const TAction& a) { return a.Kind == TActionKind::WalkTo; });
  ASSERT_NE(walk, changed->Actions.end());
  walk->At.X += 200;
  TShellResources shell;
  TGameScene game(shell);
  TPlayback playback(changed, game);
  while (playback.Step()) {
  }
  ASSERT_TRUE(playback.MismatchFrom().has_value());
  EXPECT_LT(playback.Tick(), changed->Ticks.size());
  EXPECT_EQ(playback.Tick() % kTicksPerCheckpoint, 0u) << "stopped at a checkpoint";
  EXPECT_EQ(playback.MismatchMessage(), "this recording does not match from " + PlayClock(*playback.MismatchFrom()));
  // Going back before the change plays to the bit again.
  ASSERT_TRUE(playback.SeekTo(0));
  EXPECT_FALSE(playback.MismatchFrom().has_value());
}

}  // namespace

namespace {

// Seeking back goes on from a world kept on the way, to the very world playing from the start
// reaches.
TEST(RecordedGame, SeekingBackGoesOnFromAKeptWorld) {
  TTempDir dir;
  const std::vector<TRecorded> recordings = RecordReplay("long_largest_map", dir);
  ASSERT_EQ(recordings.size(), 1u);
  const auto& recording = recordings[0].Recording;
  TShellResources shell;
  TGameScene game(shell);
  std::vector<uint64_t> hashes;
  const std::vector<uint64_t> stops = {4 * TPlayback::kKeepEvery + 17, 2 * TPlayback::kKeepEvery + 5,
                                       TPlayback::kKeepEvery - 1, 5 * TPlayback::kKeepEvery};
  {
    TPlayback playback(recording, game);
    for (uint64_t stop : stops) {
      ASSERT_TRUE(playback.SeekTo(stop));
      hashes.push_back(WorldHash(game.World));
    }
    EXPECT_EQ(playback.KeptWorlds(), 5u);
    // On to the end, and back again, still matching every checkpoint.
    while (playback.Step()) {
    }
    EXPECT_EQ(playback.MismatchMessage(), "");
    ASSERT_TRUE(playback.SeekTo(3 * TPlayback::kKeepEvery + 1));
    while (playback.Step()) {
    }
    EXPECT_TRUE(playback.Finished());
    EXPECT_EQ(playback.MismatchMessage(), "");
  }
  // Each stop reached from the start alone.
  for (size_t i = 0; i < stops.size(); ++i) {
    TPlayback fresh(recording, game);
    ASSERT_TRUE(fresh.SeekTo(stops[i]));
    EXPECT_EQ(WorldHash(game.World), hashes[i]) << stops[i];
  }
}

}  // namespace
