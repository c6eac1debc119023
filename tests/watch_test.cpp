// Watching a recording: the bar's speeds, pause, skips, restart and leave, the notices at the
// end and at a mismatch, and the viewer's input kept out of the recorded world.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "game/game_scene.h"
#include "game/world_hash.h"
#include "gui/shell_resources.h"
#include "menus/watch.h"
#include "platform/files.h"
#include "records/game_recorder.h"
#include "records/playback.h"
#include "records/recording_reader.h"
#include "tests/build_paths.h"
#include "tests/test_support.h"
#include "tools/replay/replay.h"

namespace {

// A golden game recorded by the real shell.
std::shared_ptr<const TRecording> Recorded(const std::string& replay) {
  TTempDir dir;
  const std::string file = ReplaysDir() + "/" + replay + ".replay";
  RunReplay(ParseReplay(ReadText(file), ReplaysDir()), BinaryDir(), [](const TCheckpoint&) {}, nullptr,
            nullptr, dir.Str());
  return std::make_shared<const TRecording>(
      ReadRecording(ReadWholeFile(dir.Str() + RecordingsOldestFirst(dir.Str()).at(0))));
}

// Won on a small map in under 7 s.
std::shared_ptr<const TRecording> WonGame() {
  static const std::shared_ptr<const TRecording> recording = Recorded("win_small_map");
  return recording;
}

// Five and a half minutes on the largest map.
std::shared_ptr<const TRecording> LongGame() {
  static const std::shared_ptr<const TRecording> recording = Recorded("long_largest_map");
  return recording;
}

TPoint ButtonCentre(TWatchScene::TButton b) {
  for (const auto& p : TWatchScene::Buttons())
    if (p.Button == b) return TPoint{(p.Left + p.Right) / 2, (TWatchScene::kBarTop + TWatchScene::kBarBottom) / 2};
  ADD_FAILURE() << "no such button";
  return {};
}

class WatchTest : public ::testing::Test {
 protected:
  void Open(std::shared_ptr<const TRecording> recording) {
    watch_.Show(std::move(recording));
    watch_.Enter();
  }
  TSceneRequest Click(TWatchScene::TButton b) {
    return watch_.Act(PointAction(TActionKind::Select, ButtonCentre(b)));
  }
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) watch_.Process();
  }

  TShellResources shell_;
  TGameScene game_{shell_};
  TWatchScene watch_{shell_, game_};
};

TEST_F(WatchTest, SpeedsPauseAndSkips) {
  Open(LongGame());
  ASSERT_GT(watch_.Ticks(), 3 * kSkipTicks);
  Ticks(10);
  EXPECT_EQ(watch_.Tick(), 10u);
  const struct {
    TWatchScene::TButton button;
    double speed;
    uint64_t ticksIn10;
  } speeds[] = {{TWatchScene::TButton::Speed0, 0.5, 5},
                {TWatchScene::TButton::Speed2, 2, 20},
                {TWatchScene::TButton::Speed3, 4, 40},
                {TWatchScene::TButton::Speed4, 16, 160},
                {TWatchScene::TButton::Speed1, 1, 10}};
  for (const auto& s : speeds) {
    Click(s.button);
    EXPECT_EQ(watch_.Speed(), s.speed);
    const uint64_t before = watch_.Tick();
    Ticks(10);
    EXPECT_EQ(watch_.Tick() - before, s.ticksIn10) << s.speed;
  }
  // Up and Down step through the speeds, and stop at the ends.
  watch_.Act(Command(TActionKind::MenuNext));
  watch_.Act(Command(TActionKind::MenuNext));
  EXPECT_EQ(watch_.Speed(), 0.5);
  for (int i = 0; i < 6; ++i) watch_.Act(Command(TActionKind::MenuPrevious));
  EXPECT_EQ(watch_.Speed(), 16);
  watch_.Act(Command(TActionKind::MenuNext));
  watch_.Act(Command(TActionKind::MenuNext));
  watch_.Act(Command(TActionKind::MenuNext));
  EXPECT_EQ(watch_.Speed(), 1);

  // Pause holds the world; Enter goes on.
  Click(TWatchScene::TButton::PlayPause);
  EXPECT_TRUE(watch_.Paused());
  const uint64_t held = watch_.Tick();
  const uint64_t hash = WorldHash(game_.World);
  Ticks(30);
  EXPECT_EQ(watch_.Tick(), held);
  EXPECT_EQ(WorldHash(game_.World), hash);
  watch_.Act(Command(TActionKind::MenuPress));
  EXPECT_FALSE(watch_.Paused());

  // Skips land 10 s away, forward and back (back plays the game again from its start, so the
  // world there is the one playing forward reaches).
  const uint64_t at = watch_.Tick();
  watch_.Act(Command(TActionKind::MenuRight));
  EXPECT_EQ(watch_.Tick(), at + kSkipTicks);
  watch_.Act(Command(TActionKind::MenuRight));
  const uint64_t hashFar = WorldHash(game_.World);
  watch_.Act(Command(TActionKind::MenuLeft));
  EXPECT_EQ(watch_.Tick(), at + kSkipTicks);
  watch_.Act(Command(TActionKind::MenuRight));
  EXPECT_EQ(WorldHash(game_.World), hashFar);
  Click(TWatchScene::TButton::Back);
  Click(TWatchScene::TButton::Back);
  Click(TWatchScene::TButton::Back);
  EXPECT_EQ(watch_.Tick(), at > 1 * kSkipTicks ? at - kSkipTicks : 0);
  Click(TWatchScene::TButton::Restart);
  EXPECT_EQ(watch_.Tick(), 0u);
  EXPECT_EQ(watch_.Notice(), "");
}

TEST_F(WatchTest, TheEndAndLeaving) {
  Open(WonGame());
  while (watch_.Tick() + kSkipTicks < watch_.Ticks()) watch_.Act(Command(TActionKind::MenuRight));
  watch_.Act(Command(TActionKind::MenuRight));
  EXPECT_EQ(watch_.Tick(), watch_.Ticks());
  EXPECT_TRUE(watch_.Paused());
  EXPECT_EQ(watch_.Notice(), "The end of the recording: won");
  EXPECT_TRUE(game_.World.GameWon);
  // Play at the end starts it again.
  watch_.Act(Command(TActionKind::MenuPress));
  EXPECT_EQ(watch_.Tick(), 0u);
  EXPECT_FALSE(watch_.Paused());
  EXPECT_EQ(Click(TWatchScene::TButton::Leave), TSceneRequest::Switch(TSceneId::MainMenu));
  EXPECT_EQ(watch_.Act(Command(TActionKind::MenuBack)), TSceneRequest::Switch(TSceneId::MainMenu));
}

TEST_F(WatchTest, TheViewersInputNeverReachesTheWorld) {
  Open(WonGame());
  for (int t = 0; t < 600; ++t) {
    // Clicks all over the picture, with every button of the mouse the viewer has, and the
    // game's own actions, none of which the watching screen takes.
    watch_.Act(PointAction(TActionKind::Select, TPoint{(t * 37) % 800, 60 + (t * 53) % 540}));
    watch_.Act(PointAction(TActionKind::Point, TPoint{(t * 11) % 800, (t * 7) % 600}));
    watch_.Act(PointAction(TActionKind::Fire, TPoint{400, 300}));
    watch_.Act(PointAction(TActionKind::WalkTo, TPoint{100, 100}));
    watch_.Act(Command(TActionKind::QuickLoad));
    watch_.Process();
  }
  EXPECT_EQ(watch_.Tick(), 600u);
  const uint64_t watched = WorldHash(game_.World);
  // The same ticks played with nobody watching (after it: the generator is the program's one).
  watch_.Leave();
  TShellResources shell;
  TGameScene alone{shell};
  TPlayback reference(WonGame(), alone);
  ASSERT_TRUE(reference.SeekTo(600));
  EXPECT_EQ(watched, WorldHash(alone.World));
}

TEST_F(WatchTest, AMismatchStopsWithTheTimeItLastMatched) {
  auto changed = std::make_shared<TRecording>(*WonGame());
  changed->Checkpoints[2].Hash ^= 1;  // the world at 6 s is not what this one says
  Open(changed);
  watch_.Act(Command(TActionKind::MenuRight));
  EXPECT_TRUE(watch_.Paused());
  EXPECT_EQ(watch_.Tick(), changed->Checkpoints[2].Tick);
  EXPECT_EQ(watch_.Notice(), "This recording does not match from 00:03");
  // It goes no further, whatever is pressed.
  watch_.Act(Command(TActionKind::MenuPress));
  watch_.Act(Command(TActionKind::MenuRight));
  Ticks(20);
  EXPECT_EQ(watch_.Tick(), changed->Checkpoints[2].Tick);
  // Back before it, the game plays again.
  Click(TWatchScene::TButton::Restart);
  EXPECT_EQ(watch_.Notice(), "");
  Ticks(5);
  EXPECT_EQ(watch_.Tick(), 5u);
}

}  // namespace
