// The golden replay machinery: the script format, determinism, and a report that names the
// variables that changed.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "tests/build_paths.h"
#include "tests/test_support.h"
#include "tools/replay/replay.h"

namespace {

std::string ProgramFolderForTests() {
  return BinaryDir();  // img/ lies there
}

// Runs a script from its text and collects the checkpoints in the order the replay reports them,
// so that tests can compare whole runs.
std::vector<TCheckpoint> RunScript(const std::string& script) {
  std::vector<TCheckpoint> out;
  RunReplay(ParseReplay(script, "."), ProgramFolderForTests(), [&](const TCheckpoint& c) { out.push_back(c); });
  return out;
}

}  // namespace

// The `every` line expands to frames 5, 15 and 25, which with the two `at` lines makes five
// events. On frame 5 the `right` comes before key 65 because its line stands first in the script,
// although the sort moves the key of frame 30 to the end.
TEST(Replay, ParsesEventsInFrameOrder) {
  const TReplay r = ParseReplay(
      "seed 9  # comment\nclock 5000 7000\ncheckpoint 10\nend 40\n"
      "at 30 key F2\nevery 10 from 5 to 25 right 1 2\nat 5 key 65\n",
      ".");
  EXPECT_EQ(r.Seed, 9u);
  EXPECT_EQ(r.FrameMicros, (std::vector<uint32_t>{5000, 7000}));
  ASSERT_EQ(r.Events.size(), 5u);
  EXPECT_EQ(r.Events[0].Frame, 5);
  EXPECT_EQ(r.Events[0].Kind, TReplayEvent::Right) << "ties keep the file's order";
  EXPECT_EQ(r.Events[1].Key, 65);
  // A key may be given by name or by number: F2 is stored as key code 113.
  EXPECT_EQ(r.Events[4].Key, 113);
  // Written back, an event from an `every` line becomes a single `at` line of its own frame.
  EXPECT_EQ(EventLine(r.Events[2]), "at 15 right 1 2");
}

TEST(Replay, RejectsWhatItDoesNotUnderstandNamingTheLine) {
  // Each line has one thing wrong with it. Two lie just past a limit: 4294967296 is one more than
  // 32 bits hold, and 32768 one more than the highest stick position. The next test shows that the
  // limits themselves are accepted.
  const char* bad[] = {"jump 3", "at x key F2", "at 3 key Banana", "at 3 left 1", "every 0 from 1 to 2 key P",
                       "clock", "end 0", "start old", "seed 1 2", "ticks -1", "ticks 4294967296",
                       "at 3 pad left 32768 0", "at 3 pad right 0", "at 3 pad button Turbo", "at 3 pad shake",
                       "at 3 pad removed 1"};
  for (const char* line : bad) {
    try {
      ParseReplay(std::string("seed 1\n") + line + "\n", ".");
      // Reached only if nothing was thrown. It records the failure without leaving the loop, so
      // the remaining lines are still tried.
      ADD_FAILURE() << "accepted: " << line;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find("line 2"), std::string::npos) << e.what();
    }
  }
}

TEST(Replay, ParsesTheTickCountAndTheGamepadAndWritesItsEventsBack) {
  const TReplay r = ParseReplay(
      "ticks 4294967295\nat 1 pad left -32768 32767\nat 2 pad right 0 -100\n"
      "at 3 pad button RightTrigger\nat 4 pad removed\n",
      ".");
  EXPECT_EQ(r.StartTicks, 4294967295u);
  EXPECT_EQ(ParseReplay("seed 1\n", ".").StartTicks, 1000000u) << "the count the older replays ran from";
  ASSERT_EQ(r.Events.size(), 4u);
  EXPECT_EQ(r.Events[2].Button, TPadButton::RightTrigger);
  const char* lines[] = {"at 1 pad left -32768 32767", "at 2 pad right 0 -100", "at 3 pad button RightTrigger",
                         "at 4 pad removed"};
  // Writing an event back gives the very text it was read from, negative stick values and button
  // names included.
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(EventLine(r.Events[i]), lines[i]);
}

// Checkpoints fall on frames 20, 40 and 60. The two scripts differ only in the click at frame 30,
// so the first checkpoint must agree and the last must not.
TEST(Replay, TheSameScriptGivesTheSameHashesAndAnotherInputChangesThem) {
  const std::string script = "seed 3\ncheckpoint 20\nend 60\nat 2 left 600 400\nat 30 right 500 200\n";
  const auto a = RunScript(script), b = RunScript(script);
  ASSERT_EQ(a.size(), 3u);
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(CheckpointLine(a[i]), CheckpointLine(b[i]));
  const auto c = RunScript("seed 3\ncheckpoint 20\nend 60\nat 2 left 600 400\nat 30 right 520 200\n");
  EXPECT_EQ(a[0].World, c[0].World);
  EXPECT_NE(a[2].World, c[2].World) << "a shot elsewhere changes the world after it";
}

TEST(Replay, RunsFromAnotherTickCountAreComparedWithTheirStampsTakenFromTheStart) {
  const std::string script = "seed 3\ncheckpoint 20\nend 60\nat 2 left 600 400\nat 30 right 500 200\n";
  const auto ordinary = RunScript(script);
  TReplay wrapping = ParseReplay(script, ".");
  // 296 counts are left before 2^32, so the checkpoints at 20 and 40 lie before the wrap and the
  // one at 60 after it. Time differences must come out right across it.
  wrapping.StartTicks = 4294967000u;  // wraps at frame 45
  std::vector<TCheckpoint> wrapped;
  RunReplay(wrapping, ProgramFolderForTests(), [&](const TCheckpoint& c) { wrapped.push_back(c); });
  ASSERT_EQ(wrapped.size(), 3u);
  EXPECT_NE(ordinary[2].World, wrapped[2].World) << "the stamps themselves differ";
  // An empty report means no difference once each run's stamps are taken relative to its own
  // start.
  EXPECT_EQ(CompareRelativeToStart(ordinary, wrapped), "");

  const auto elsewhere = RunScript("seed 3\ncheckpoint 20\nend 60\nat 2 left 600 400\nat 30 right 520 200\n");
  const std::string report = CompareRelativeToStart(ordinary, elsewhere);
  // The checkpoint at 20 comes before the changed click at 30, so 40 is the first that can differ.
  // The first argument supplies the "expected" value and the second the "got".
  EXPECT_NE(report.find("first difference at frame 40"), std::string::npos) << report;
  EXPECT_NE(report.find("PlayerAimAngle: expected 315, got 310"), std::string::npos) << report;
}

TEST(Replay, AReportNamesTheFirstDifferingCheckpointAndItsVariables) {
  TCheckpoint one{10, 10, 1, 2, "PlayerHP=5\nEnemies[0] HP=1000 WalkAngle=90\n", {}, {}};
  TCheckpoint two{20, 20, 3, 4, "PlayerHP=5\nEnemies[0] HP=1000 WalkAngle=90\n", {}, {}};
  const std::string expectedLines = CheckpointLine(one) + "\n" + CheckpointLine(two) + "\n";
  // The snapshot of frame 20 is written by hand with other values than `two` has. The comparison
  // below still passes, because the hashes decide and the snapshots serve only to explain a
  // mismatch.
  const std::string snapshots =
      SnapshotBlock(one) + "== frame 20\nPlayerHP=4\nEnemies[0] HP=1000 WalkAngle=45\nBullets.Count=1\n";
  EXPECT_EQ(CompareWithExpected({one, two}, expectedLines, snapshots), "");

  TCheckpoint changed = two;
  // Changing the hash alone makes the checkpoint fail, and only then are its variables compared
  // with the stored snapshot.
  changed.World = 99;
  const std::string report = CompareWithExpected({one, changed}, expectedLines, snapshots);
  EXPECT_NE(report.find("checkpoint 2"), std::string::npos) << report;
  EXPECT_NE(report.find("Enemies[0].WalkAngle: expected 45, got 90"), std::string::npos) << report;
  EXPECT_NE(report.find("PlayerHP: expected 4, got 5"), std::string::npos) << report;
  // A variable found only in the expected snapshot is reported as missing rather than skipped.
  EXPECT_NE(report.find("Bullets.Count: expected 1, got (missing)"), std::string::npos) << report;
  EXPECT_EQ(report.find("Enemies[0].HP"), std::string::npos) << "equal fields are not listed";
}
