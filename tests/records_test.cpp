// The records: what the list shows of each recording, its orders and best times, keeping and
// deleting, and the screen that works them, with a file that cannot be read among the others.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/game_scene.h"
#include "game/new_game.h"
#include "gui/shell_resources.h"
#include "menus/records.h"
#include "menus/watch.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/random.h"
#include "records/game_recorder.h"
#include "records/record_list.h"
#include "records/recording_writer.h"
#include "saves/saved_game.h"
#include "tests/test_support.h"

namespace {

namespace fs = std::filesystem;

// One row of the table below. An empty `end` stands for a recording that was cut off before its
// game ended, and `playTicks` replaces whatever tick count `stats` carries.
struct TGame {
  const char* name;
  TDifficulty difficulty;
  std::optional<TGameEnd> end;
  uint64_t playTicks;
  TGameStats stats;
};

// A recording of `ticks` empty ticks whose end says what `g` says.
void WriteGame(const std::string& path, const TGame& g) {
  TManualClock clock(1000);
  // The seed is fixed and matches the 3 written in the header, so games of one difficulty get the
  // same world on each run.
  RandSeed(3);
  TWorld world;
  GenerateWorld(world, g.difficulty);
  TRecordingEncoder encoder(TRecordingHeader{g.difficulty, 3, 0, "test", SavedGameFileBytes(world), 1000, {}});
  // A recording gets at least 10 ticks, even for a smaller `playTicks`. The stamps start at the
  // clock's 1000 and step by 7.
  for (uint64_t t = 0; t < std::max<uint64_t>(g.playTicks, 10); ++t) encoder.Tick(1000 + uint32_t(t) * 7, {});
  TGameStats stats = g.stats;
  // The tables leave the first statistic at 0. It is filled in here so that the play time in the
  // end record agrees with the number of ticks written.
  stats.PlayTicks = g.playTicks;
  // Without an end record the list has no result or statistics to show, which is how the row "cut
  // short" with its dashes comes about.
  if (g.end) encoder.End(*g.end, stats);
  encoder.StoreBlock();
  WriteWholeFileSafely(path, encoder.TakeStored());
}

// The names ascend by date, so the table runs from oldest to newest. Normal has two wins, 9000 and
// 6000 ticks, so that a best time has to be chosen, while Hard has only a defeat and so no best
// time at all.
const TGame kGames[] = {
    {"2026-12-01_10-00-00.vxr", TDifficulty::Normal, TGameEnd::Won, 9000, {0, 12, 3, 40, 30}},
    {"2026-12-02_10-00-00.vxr", TDifficulty::Normal, TGameEnd::Won, 6000, {0, 12, 5, 50, 25}},
    {"2026-12-03_10-00-00.vxr", TDifficulty::Hard, TGameEnd::Lost, 3000, {0, 2, 40, 90, 9}},
    {"2026-12-04_10-00-00.vxr", TDifficulty::Easy, TGameEnd::Won, 7500, {0, 5, 0, 5, 5}},
    {"2026-12-05_10-00-00.vxr", TDifficulty::Normal, std::nullopt, 450, {}},
};

class RecordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const TGame& g : kGames) WriteGame(folder_ + g.name, g);
    // Three bytes that are no recording, under the newest date, so the unreadable file heads the
    // list when it is sorted by date.
    WriteWholeFileSafely(folder_ + "2026-12-06_10-00-00.vxr", {'n', 'o', 't'});
  }
  // Reduces entries to their days, so an order can be compared at a glance:
  // "2026-12-05_10-00-00.vxr" gives "05". It needs names of at least 8 characters, as `substr`
  // throws beyond the end.
  std::vector<std::string> Names(const std::vector<TRecordEntry>& entries) {
    std::vector<std::string> names;
    for (const TRecordEntry& e : entries) names.push_back(e.Name.substr(8, 2));  // the day
    return names;
  }

  // Must stay declared before `folder_`, whose initializer reads it: members are initialized in
  // the order of their declaration.
  TTempDir dir_;
  std::string folder_ = dir_.Str();
};

TEST_F(RecordsTest, ListsOrdersAndBestTimes) {
  std::vector<TRecordEntry> entries = ListRecordings(folder_);
  ASSERT_EQ(entries.size(), 6u);
  EXPECT_EQ(Names(entries), (std::vector<std::string>{"06", "05", "04", "03", "02", "01"}));
  // A file that cannot be read still gets an entry. It has no Summary, so code using an entry must
  // check for one, and Problem holds the reason.
  EXPECT_FALSE(entries[0].Summary.has_value());
  EXPECT_NE(entries[0].Problem.find("not a recording"), std::string::npos) << entries[0].Problem;

  // The wins took 6000, 7500 and 9000 ticks, giving days 02, 04 and 01. The others follow by date,
  // whatever their play time.
  SortRecords(entries, TRecordSort::PlayTime);
  EXPECT_EQ(Names(entries), (std::vector<std::string>{"02", "04", "01", "06", "05", "03"}))
      << "wins fastest first, then the rest newest first";

  // The index is the difficulty, from Easy to Hard. On Normal 6000 beats 9000, and a difficulty
  // without a win stays empty rather than 0.
  const auto best = BestWinningTicks(entries);
  EXPECT_EQ(best[0], 7500u);
  EXPECT_EQ(best[1], 6000u);
  EXPECT_EQ(best[2], std::nullopt) << "no game won on Hard";

  // The indexes refer to the list as just sorted by play time, so 0 is day 02 and 5 is day 03.
  // Play time counts 150 ticks to the second: 6000 ticks show as 00:40 and 450 as 00:03. Accuracy
  // is hits over shots, 25 of 50 giving 50 % and 9 of 90 giving 10 %.
  const struct {
    size_t entry;
    TRecordRow row;
  } rows[] = {
      {0, {"2026-12-02 10:00", "won", "00:40", "12", "5", "50", "50 %", "", "Normal"}},
      {5, {"2026-12-03 10:00", "lost", "00:20", "2", "40", "90", "10 %", "", "Hard"}},
      {4, {"2026-12-05 10:00", "cut short", "00:03", "-", "-", "-", "-", "", "Normal"}},
      {3, {"2026-12-06 10:00", "unreadable", "", "", "", "", "", "", ""}},
  };
  for (const auto& r : rows) {
    TRecordRow row = RecordRow(entries[r.entry]);
    SCOPED_TRACE(row.Date);
    row.Map = "";  // the same map for all
    EXPECT_EQ(row.Date, r.row.Date);
    EXPECT_EQ(row.Result, r.row.Result);
    EXPECT_EQ(row.PlayTime, r.row.PlayTime);
    EXPECT_EQ(row.Kills, r.row.Kills);
    EXPECT_EQ(row.HitsTaken, r.row.HitsTaken);
    EXPECT_EQ(row.Shots, r.row.Shots);
    EXPECT_EQ(row.Accuracy, r.row.Accuracy);
    EXPECT_EQ(row.Difficulty, r.row.Difficulty);
  }
  // An empty folder name gives an empty list, not an error.
  EXPECT_EQ(ListRecordings("").size(), 0u);
  // A file the player named himself shows its name where a date would stand.
  TRecordEntry own = entries[0];
  own.Name = "best_run.vxr";
  // Entry 0 is the win of day 02 after the sort, so it has a Summary to change. With the start
  // time at 0 the date cannot come from there either, and the name without its extension is shown.
  own.Summary->StartedAt = 0;
  EXPECT_EQ(RecordRow(own).Date, "best_run");
}

TEST_F(RecordsTest, KeptGamesOutliveTheOldestFirstRule) {
  std::vector<TRecordEntry> entries = ListRecordings(folder_);
  // A reference into the vector, so `entries` must not grow or be sorted while it is in use.
  // SetKept updates the entry through it, and the later calls rely on the new Path.
  TRecordEntry& oldest = entries.back();
  SetKept(oldest, folder_, true);
  EXPECT_TRUE(FileExists(folder_ + "kept/2026-12-01_10-00-00.vxr"));
  EXPECT_FALSE(FileExists(folder_ + "2026-12-01_10-00-00.vxr"));
  EXPECT_EQ(oldest.Path, folder_ + "kept/2026-12-01_10-00-00.vxr");
  // The rule that lets the oldest go counts only what lies in the folder itself.
  EXPECT_EQ(RecordingsOldestFirst(folder_).size(), 5u);
  // A fresh listing covers the kept folder too, and the kept game still sorts by its date, so it
  // remains last.
  const std::vector<TRecordEntry> again = ListRecordings(folder_);
  ASSERT_EQ(again.size(), 6u);
  EXPECT_TRUE(again.back().Kept);
  // Back out of the kept folder, and deleted.
  SetKept(oldest, folder_, false);
  EXPECT_TRUE(FileExists(folder_ + "2026-12-01_10-00-00.vxr"));
  DeleteRecording(oldest);
  EXPECT_FALSE(FileExists(folder_ + "2026-12-01_10-00-00.vxr"));
  // The entry still names the deleted file; deleting it a second time is reported as an error, not
  // passed over.
  EXPECT_THROW(DeleteRecording(oldest), EFileError);
}

// A finished game lets the oldest go past the last 100; kept ones and other files stay.
TEST(GameRecorder, KeepsTheLastHundredGames) {
  TTempDir dir;
  const std::string folder = dir.Str();
  fs::create_directories(folder + "kept");
  // Minutes and seconds are built from `i`, so sorting by name is sorting by age: 65 becomes
  // 01-05. Number 3 gets the ending of a recording that was never finished.
  for (int i = 0; i < 105; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "2025-01-01_00-%02d-%02d.vxr%s", i / 60, i % 60, i == 3 ? ".part" : "");
    // One byte is enough because the rule goes by names and never needs the contents to be a
    // readable recording.
    WriteWholeFileSafely(folder + name, {1});
  }
  WriteWholeFileSafely(folder + "kept/2024-01-01_00-00-00.vxr", {1});
  WriteWholeFileSafely(folder + "notes.txt", {1});

  TManualClock clock(5000);
  RandSeed(9);
  TWorld world;
  GenerateWorld(world);
  TGameRecorder recorder;
  recorder.SetFolder(folder);
  std::string problems;
  recorder.OnProblem = [&](const std::string& p) { problems += p; };
  recorder.Begin(TCarriedState{}, 9, 5000, TDifficulty::Normal, world, {}, 1797500000);
  ASSERT_TRUE(recorder.Recording()) << problems;
  // While the game runs the file carries the ending ".part"; End leaves it under its final name.
  EXPECT_TRUE(FileExists(recorder.LastPath() + ".part"));
  recorder.Tick(5007, world);
  recorder.End(world, TGameEnd::LeftToMenu, {});
  EXPECT_EQ(problems, "");
  EXPECT_TRUE(FileExists(recorder.LastPath()));
  const std::vector<std::string> left = RecordingsOldestFirst(folder);
  // The 105 files and the new recording make 106, so six must go: numbers 0 to 5, with the
  // unfinished number 3 counted like the others.
  ASSERT_EQ(left.size(), kRecordingsKept);
  EXPECT_EQ(left.front(), "2025-01-01_00-00-06.vxr") << "the six oldest went, the one cut short among them";
  EXPECT_EQ(folder + left.back(), recorder.LastPath());
  EXPECT_TRUE(FileExists(folder + "kept/2024-01-01_00-00-00.vxr"));
  EXPECT_TRUE(FileExists(folder + "notes.txt"));
}

TEST_F(RecordsTest, TheScreenWatchesKeepsAndDeletesAskingTwice) {
  TShellResources shell;
  TGameScene game{shell};
  TWatchScene watch{shell, game};
  TRecordsScene records{shell, watch, [&] { return folder_; }};
  // Enter reads the folder and puts the focus on the first entry, the unreadable day 06, with the
  // Watch button chosen.
  records.Enter();
  ASSERT_EQ(records.Entries().size(), 6u);
  // Watching the unreadable one says why and stays.
  EXPECT_EQ(records.Act(Command(TActionKind::MenuPress)), TSceneRequest::None());
  EXPECT_NE(records.Status().find("not a recording"), std::string::npos) << records.Status();
  records.Act(Command(TActionKind::MenuNext));
  EXPECT_EQ(records.Act(Command(TActionKind::MenuPress)), TSceneRequest::Open(TSceneId::Watch));

  // Delete asks, then deletes; moving away in between asks again.
  records.Act(Command(TActionKind::MenuRight));
  // The buttons run Watch, Keep, Delete, show the folder, sort. The steps to the left and right
  // below count along this row.
  records.Act(Command(TActionKind::MenuRight));
  ASSERT_EQ(records.FocusedButton(), TRecordsScene::TButton::Delete);
  records.Act(Command(TActionKind::MenuPress));
  EXPECT_TRUE(FileExists(folder_ + "2026-12-05_10-00-00.vxr"));
  EXPECT_NE(records.Status().find("again"), std::string::npos);
  // Going down and up again returns to the same game but drops the pending question, so the next
  // press only asks and the one after it deletes.
  records.Act(Command(TActionKind::MenuNext));
  records.Act(Command(TActionKind::MenuPrevious));
  records.Act(Command(TActionKind::MenuPress));
  EXPECT_TRUE(FileExists(folder_ + "2026-12-05_10-00-00.vxr"));
  records.Act(Command(TActionKind::MenuPress));
  EXPECT_FALSE(FileExists(folder_ + "2026-12-05_10-00-00.vxr"));
  EXPECT_EQ(records.Entries().size(), 5u);

  // Keep, and show where the file went.
  records.Act(Command(TActionKind::MenuLeft));
  records.Act(Command(TActionKind::MenuPress));
  EXPECT_TRUE(records.Entries()[records.Focus()].Kept);
  records.Act(Command(TActionKind::MenuRight));
  records.Act(Command(TActionKind::MenuRight));
  records.Act(Command(TActionKind::MenuPress));
  EXPECT_EQ(records.Status(), folder_ + "kept/" + records.Entries()[records.Focus()].Name);

  // Sorting by time keeps the focus on the same game.
  const std::string focused = records.Entries()[records.Focus()].Name;
  records.Act(Command(TActionKind::MenuRight));
  records.Act(Command(TActionKind::MenuPress));
  EXPECT_EQ(records.Sort(), TRecordSort::PlayTime);
  EXPECT_EQ(records.Entries()[records.Focus()].Name, focused);
  EXPECT_EQ(records.Act(Command(TActionKind::MenuBack)), TSceneRequest::CloseThis());
}

}  // namespace
