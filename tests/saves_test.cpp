// Quick saves: the exact file layout, what a load restores and restarts, and that a bad
// file or a failed write never costs the player the running game or the previous save.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "game/new_game.h"
#include "game/world.h"
#include "platform/compressed_stream.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "saves/saved_game.h"
#include "saves/saved_game_format.h"
#include "tests/test_support.h"
#include "tests/world_snapshot.h"

namespace {

// The payload before compression, 68 bytes: 40 for the header and the three list counts, and 28
// for the single enemy. SetUpExampleWorld and ExampleRecord describe the same game as a world and
// as a record.
const std::vector<uint8_t> kExamplePayload = {
    0x80, 0x04, 0x00, 0x00, 0x80, 0x04, 0x00, 0x00, 0x1C, 0x01, 0x00, 0x00, 0xF4, 0x01, 0x00, 0x00, 0xF4,
    0x01, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0xE8, 0x03, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00,
    0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

// Turns the bytes of a save file into the payload inside it. The stream is decompressed in place,
// so its bytes afterwards are the payload without the length in front. Damaged input makes it
// throw.
std::vector<uint8_t> Payload(const std::vector<uint8_t>& fileBytes) {
  TMemoryStream s(fileBytes);
  DecompressStream(s);
  return s.Bytes();
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  // Binary mode keeps line-end bytes from being translated on Windows, which would damage the
  // compressed data.
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A whole compressed save file made from a plain record (which may be one no game writes).
std::vector<uint8_t> FileFromRecord(const TSavedGame& g) {
  // Encoding does not check the values, so a record that loading must refuse can still be put into
  // a well-formed file.
  TMemoryStream s(EncodeSavedGame(g));
  CompressStream(s);
  return s.Bytes();
}

// The world of the 68-byte example: the smallest map, one enemy, nothing else.
void SetUpExampleWorld(TWorld& w) {
  // 1152 is 3 x 384, three ground tiles to a side.
  w.MapWidth = w.MapHeight = 1152;
  w.PlayerHP = 284;
  w.Player.X = w.Player.Y = 500;
  w.Player.TargetX = w.Player.TargetY = -1;
  // Setting the counts to 0 is enough to empty the lists, since slots beyond a count are not
  // saved.
  w.RoughCount = w.TreeCount = 0;
  w.Enemies.Count = 1;
  // The slot is reset first so that nothing left from an earlier game, such as an angle, gets into
  // the saved bytes.
  w.Enemies.Items[0] = TEnemy{};
  w.Enemies.Items[0].HP = 1000;
  w.Enemies.Items[0].X = w.Enemies.Items[0].Y = 192;
  w.Enemies.Items[0].TargetX = w.Enemies.Items[0].TargetY = -1;
}

// A valid record that tests copy and then spoil in one place, so a rejection can be put down to
// that one edit.
TSavedGame ExampleRecord() {
  TSavedGame g;
  g.MapWidth = g.MapHeight = 1152;
  g.PlayerHP = 284;
  g.PlayerX = g.PlayerY = 500;
  g.PlayerTargetX = g.PlayerTargetY = -1;
  g.Enemies = {{1000, 192, 192, -1, -1, 0, 0}};
  return g;
}

class SavesTest : public ::testing::Test {
 protected:
  // Simply joins the two strings, relying on the folder's text ending in a separator.
  std::string TempFile(const std::string& name) const { return dir_.Str() + name; }
  // Rejected files change nothing: not a count, not a flag, not a slot beyond a count.
  void ExpectRejectedWithWorldUnchanged(const std::string& path);

  // The game's code reads this clock without being handed it, so a test sets the time a load will
  // see by calling Set.
  TManualClock clock_{70000};
  TTempDir dir_;
  TWorld World;  // the game every save and load works on
};

TEST_F(SavesTest, ExampleWorldGivesTheDocumentedBytes) {
  SetUpExampleWorld(World);
  SaveGame(World, TempFile("auto.vsf"));
  const std::vector<uint8_t> file = ReadBytes(TempFile("auto.vsf"));
  ASSERT_GE(file.size(), 6u);
  // The file opens with the payload's length, 68 or 0x44, low byte first. The two bytes after it
  // begin the zlib stream.
  EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 6),
            (std::vector<uint8_t>{0x44, 0x00, 0x00, 0x00, 0x78, 0xDA}));
  // The payload is compared after decompression, because different zlib builds may pack the same
  // data into different bytes.
  EXPECT_EQ(Payload(file), kExamplePayload);
  // The sample file made by an outside zlib holds the same payload.
  EXPECT_EQ(Payload(ReadBytes(TestDataPath("saves/valid_1152.sav"))), kExamplePayload);
}

// Saves a small game, spoils the world in memory, moves the clock on and loads. Each value
// afterwards must be one of three things: restored from the file, started afresh, or left as it
// was just before the load.
TEST_F(SavesTest, SaveThenLoadRestoresTheSavedPartAndRestartsTheRest) {
  World.MapWidth = World.MapHeight = 1536;
  World.PlayerHP = 852;
  World.Player.X = 500.5;  // rounds to the even 500
  World.Player.Y = 501.5;  // rounds to the even 502
  World.Player.TargetX = 700;
  World.Player.TargetY = 710;
  World.RoughCount = 2;
  World.RoughPatches[0] = {300, 450, 4, 3};
  World.RoughPatches[1] = {600, 115, 4, 15};
  World.TreeCount = 1;
  World.Trees[0] = {128, 256, 24, 7};
  World.Enemies.Count = 3;
  // Enemy positions are rounded to whole numbers, with halves going to the even one: 300.4 becomes
  // 300, 420.6 becomes 421, 812.5 becomes 812 and 813.5 becomes 814.
  World.Enemies.Items[0] = TEnemy{{300.4, 420.6, 2.0, 650, -120, 1, 9, 2, 20, 45}, 1000, 180, 3};
  World.Enemies.Items[1] = TEnemy{{812.5, 813.5, 2.0, -1, 77, 1, 40, 2, 20, 270}, -4, 90, 3};  // dying
  World.Enemies.Items[2] =
      TEnemy{{1000, 1000, 2.0, -1, -1, 1, 11, 2, 20, 360}, 0, 5, 3};  // 0 HP lies dead too
  SaveGame(World, TempFile("auto.vsf"));
  const std::vector<uint8_t> payload = Payload(ReadBytes(TempFile("auto.vsf")));
  // Two patches and one tree take 16 bytes each and three enemies 28 each: 40 + 48 + 84 = 172.
  EXPECT_EQ(payload.size(), 40u + 16u * 3u + 28u * 3u);

  // What the load must restart or clear, and what it must leave alone.
  World.Bullets.Count = 12;
  World.BloodSpots.Count = 30;
  World.ShowItemBounds = World.GameWon = World.GameLost = true;
  World.Player.Frame = 9;
  World.Player.X = World.Player.Y = 3.0;
  World.RoughCount = World.TreeCount = 0;
  // More enemies than the file holds, so the load has to lower the count to 3 as well as fill the
  // slots.
  World.Enemies.Count = 5;
  // The fire stamp is not part of the file, so this value must survive the load even though slot 0
  // is refilled.
  World.Enemies.Items[0].FireTick = 4444;
  World.Enemies.Items[3].HP = 3333;  // beyond the loaded count
  World.ClickRefused = true;
  World.ClickX = 17;
  World.ViewRect = {1, 2, 801, 602};
  World.PlayerAimAngle = 33;
  World.Player.WalkAngle = 44;
  World.Player.Speed = 1.0;
  World.Player.AnimInterval = 10;
  // The save was made at 70000. Moving the clock shows that the stamps checked below come from the
  // time of the load, not from that of the save.
  clock_.Set(90000);
  const TWorldSnapshot before = TakeWorldSnapshot(World);

  LoadGame(World, TempFile("auto.vsf"));

  EXPECT_EQ(World.MapWidth, 1536);
  EXPECT_EQ(World.MapHeight, 1536);
  // The ground is not saved but rebuilt from the map size: 1536 / 384 = 4 tiles a side, so 16 in
  // all. Tile 5 is the second in the second row, at 384, 384.
  ASSERT_EQ(World.GroundTiles.size(), 16u);
  EXPECT_EQ(World.GroundTiles[5], (TPoint{384, 384}));
  EXPECT_EQ(World.PlayerHP, 852);
  EXPECT_EQ(World.Player.X, 500.0);
  EXPECT_EQ(World.Player.Y, 502.0);
  EXPECT_EQ(World.Player.TargetX, 700);
  EXPECT_EQ(World.Player.TargetY, 710);
  EXPECT_EQ(World.Player.Frame, 0);
  EXPECT_EQ(World.Player.AnimTick, 90000u);
  EXPECT_EQ(World.Player.StepTick, 90000u);
  ASSERT_EQ(World.RoughCount, 2);
  EXPECT_EQ(World.RoughPatches[0], (TMapObject{300, 450, 4, 3}));
  EXPECT_EQ(World.RoughPatches[1], (TMapObject{600, 115, 4, 15}));
  ASSERT_EQ(World.TreeCount, 1);
  EXPECT_EQ(World.Trees[0], (TMapObject{128, 256, 24, 7}));
  EXPECT_EQ(World.Bullets.Count, 0);
  EXPECT_EQ(World.BloodSpots.Count, 0);
  EXPECT_FALSE(World.ShowItemBounds);
  EXPECT_FALSE(World.GameWon);
  EXPECT_FALSE(World.GameLost);

  ASSERT_EQ(World.Enemies.Count, 3);
  // The animation frame is not saved. It follows from the hit points: an enemy above 0 starts at
  // frame 0, and one at 0 or below is put at 52 and lies dead, whatever frame it had when saved.
  const struct {
    int32_t HP;
    double X, Y;
    int32_t TargetX, TargetY, Walk, Face, Frame;
  } expected[] = {{1000, 300, 421, 650, -120, 45, 180, 0},
                  {-4, 812, 814, -1, 77, 270, 90, 52},
                  {0, 1000, 1000, -1, -1, 360, 5, 52}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const TEnemy& e = World.Enemies.Items[i];
    EXPECT_EQ(e.HP, expected[i].HP);
    EXPECT_EQ(e.X, expected[i].X);
    EXPECT_EQ(e.Y, expected[i].Y);
    EXPECT_EQ(e.TargetX, expected[i].TargetX);
    EXPECT_EQ(e.TargetY, expected[i].TargetY);
    EXPECT_EQ(e.WalkAngle, expected[i].Walk);
    EXPECT_EQ(e.FaceAngle, expected[i].Face);
    EXPECT_EQ(e.Frame, expected[i].Frame);
    EXPECT_EQ(e.Speed, 2.0);
    EXPECT_EQ(e.AnimInterval, 20);
    EXPECT_EQ(e.StepTick, 90000u);
    EXPECT_EQ(e.AnimTick, 90000u);
  }
  EXPECT_EQ(World.Enemies.Items[0].FireTick, 4444u);
  EXPECT_EQ(World.Enemies.Items[3].HP, 3333);
  EXPECT_TRUE(World.ClickRefused);
  EXPECT_EQ(World.ClickX, 17);
  EXPECT_EQ(World.ViewRect, before.ViewRect);
  EXPECT_EQ(World.PlayerAimAngle, 33);
  EXPECT_EQ(World.Player.WalkAngle, 44);
  EXPECT_EQ(World.Player.Speed, 1.0);
  EXPECT_EQ(World.Player.AnimInterval, 10);
}

TEST_F(SavesTest, FreshGameSavesItsDocumentedLength) {
  // A new game is random, so the expected length below is computed from its own counts, and the
  // trace after it adds the seed to a failure so the same game can be made again.
  NewGame(World);
  SCOPED_TRACE(SeedNote());
  SaveGame(World, TempFile("auto.vsf"));
  const std::vector<uint8_t> file = ReadBytes(TempFile("auto.vsf"));
  // The 40 bytes are ten 4-byte numbers: seven header words and three list counts. A patch or tree
  // has four such numbers and an enemy seven.
  const size_t expected =
      40u + 16u * static_cast<size_t>(World.RoughCount + World.TreeCount) + 28u * World.Enemies.Count;
  EXPECT_EQ(Payload(file).size(), expected);
  // Puts the length field together from its four bytes, low byte first, and expects the size of
  // the uncompressed payload, not that of the file.
  EXPECT_EQ(file[0] | file[1] << 8 | file[2] << 16 | file[3] << 24, static_cast<int>(expected));
}

// Files that must load; re-saving gives their payload again, minus what the reader never reads.
TEST_F(SavesTest, SampleFilesThatLoadSaveBackTheSamePayload) {
  // IgnoredTail is the number of bytes at the end of the payload that a load passes over and a new
  // save therefore does not contain.
  const struct {
    const char* File;
    size_t IgnoredTail;
  } cases[] = {{"valid_1152.sav", 0},
               {"valid_patches_trees.sav", 0},
               {"enemies_200.sav", 0},
               {"junk_after_stream.sav", 0},
               {"trailing_int.sav", 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.File);
    // Starts each sample from a fresh world, because a load leaves some fields and the slots
    // beyond a count as they were.
    World = TWorld{};
    const std::string path = TestDataPath(std::string("saves/") + c.File);
    ASSERT_NO_THROW(LoadGame(World, path));
    SaveGame(World, TempFile("again.vsf"));
    const std::vector<uint8_t> original = Payload(ReadBytes(path));
    // Guards the subtraction below: a payload shorter than the tail would put the end of the range
    // before its beginning.
    ASSERT_GE(original.size(), c.IgnoredTail);
    EXPECT_EQ(
        Payload(ReadBytes(TempFile("again.vsf"))),
        std::vector<uint8_t>(original.begin(), original.end() - static_cast<std::ptrdiff_t>(c.IgnoredTail)));
  }
}

TEST_F(SavesTest, PatchesTreesSampleLoadsEveryFieldWhereItBelongs) {
  // The numbers as the sample's payload holds them, read with Python's zlib and struct rather
  // than with our decoder. Most records differ between neighbouring fields, so a reader that
  // takes two fields in the wrong order fails here.
  const struct {
    int32_t x, y, depth, pattern;
  } patches[] = {{150, 115, 4, 3}, {300, 230, 4, 15}, {2100, 2185, 4, 0}},
    trees[] = {{128, 128, 24, 7}, {2048, 2176, 24, 12}};
  const struct {
    int32_t hp, x, y, targetX, targetY, face, walk, frame;
  } enemies[] = {
      {1000, 192, 192, -1, -1, 0, 0, 0},
      {749, 1001, 999, 1200, 900, 90, 270, 0},
      {-4, 576, 768, -1, -1, 180, 45, 52},  // loads lying dead
  };

  LoadGame(World, TestDataPath("saves/valid_patches_trees.sav"));
  EXPECT_EQ(World.MapWidth, 2304);
  EXPECT_EQ(World.MapHeight, 2304);
  // 2304 / 384 = 6 tiles a side, so 36.
  EXPECT_EQ(World.GroundTiles.size(), 36u);
  EXPECT_EQ(World.PlayerHP, 852);
  EXPECT_EQ(World.Player.X, 1000);
  EXPECT_EQ(World.Player.Y, 1200);
  EXPECT_EQ(World.Player.TargetX, 1300);
  EXPECT_EQ(World.Player.TargetY, 1400);

  // Compares one list of map objects, for patches and trees alike. A wrong count ends only this
  // lambda, before the loop can read past the shorter table, and the checks after the call still
  // run.
  auto expectObjects = [](const char* what, const auto& want, const auto& got, int32_t count) {
    ASSERT_EQ(count, static_cast<int32_t>(std::size(want))) << what;
    for (int32_t i = 0; i < count; ++i) {
      SCOPED_TRACE(std::string(what) + " " + std::to_string(i));
      EXPECT_EQ(got[i].X, want[i].x);
      EXPECT_EQ(got[i].Y, want[i].y);
      EXPECT_EQ(got[i].Depth, want[i].depth);
      EXPECT_EQ(got[i].Pattern, want[i].pattern);
    }
  };
  expectObjects("rough patch", patches, World.RoughPatches, World.RoughCount);
  expectObjects("tree", trees, World.Trees, World.TreeCount);

  // Stops the test on a wrong count, so the loop below cannot index beyond the table.
  ASSERT_EQ(World.Enemies.Count, static_cast<int32_t>(std::size(enemies)));
  for (int32_t i = 0; i < World.Enemies.Count; ++i) {
    SCOPED_TRACE("enemy " + std::to_string(i));
    const TEnemy& e = World.Enemies.Items[i];
    EXPECT_EQ(e.HP, enemies[i].hp);
    EXPECT_EQ(e.X, enemies[i].x);
    EXPECT_EQ(e.Y, enemies[i].y);
    EXPECT_EQ(e.TargetX, enemies[i].targetX);
    EXPECT_EQ(e.TargetY, enemies[i].targetY);
    EXPECT_EQ(e.FaceAngle, enemies[i].face);
    EXPECT_EQ(e.WalkAngle, enemies[i].walk);
    EXPECT_EQ(e.Frame, enemies[i].frame);
  }
}

// Fills the world with markers, tries the load and compares snapshots from before and after. The
// markers matter: in a world of default values, a load that wrote a default before failing would
// go unnoticed. The error must also carry a text, whatever its type.
void SavesTest::ExpectRejectedWithWorldUnchanged(const std::string& path) {
  FillWorldWithMarkers(World);
  const TWorldSnapshot before = TakeWorldSnapshot(World);
  try {
    LoadGame(World, path);
    // Does not end the function, so a file that was wrongly accepted also gets its changed fields
    // listed.
    ADD_FAILURE() << "loaded " << path;
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()), "");
  }
  const std::vector<std::string> changed = WorldDifferences(before, TakeWorldSnapshot(World));
  EXPECT_TRUE(changed.empty()) << "changed: " << JoinNames(changed);
}

TEST_F(SavesTest, HostileSampleFilesAreRejectedWithTheWorldUnchanged) {
  // The samples fail at different stages: the length field, the compressed stream, the counts and
  // the values of single fields. Wherever the load gives up, nothing may have reached the world
  // yet.
  for (const char* file : {"empty.sav",
                           "short_header.sav",
                           "header_only.sav",
                           "truncated_stream.sav",
                           "not_zlib.sav",
                           "raw_uncompressed.sav",
                           "len_too_large.sav",
                           "len_too_small.sav",
                           "len_zero.sav",
                           "len_4GiB.sav",
                           "inflate_bomb_64MiB.sav",
                           "payload_not_int_aligned.sav",
                           "map_side_0.sav",
                           "map_w_1000.sav",
                           "map_side_negative.sav",
                           "map_side_huge.sav",
                           "rough_1001.sav",
                           "enemies_201.sav",
                           "rough_count_neg1.sav",
                           "trees_count_neg1.sav",
                           "enemy_count_intmin.sav",
                           "enemy_mid_record.sav",
                           "enemy_count_2_one_record.sav",
                           "player_x_negative.sav",
                           "enemy_target_huge.sav"}) {
    // Names the sample in a failure message, since the loop goes on to the next file after a
    // failed check.
    SCOPED_TRACE(file);
    ExpectRejectedWithWorldUnchanged(TestDataPath(std::string("saves/") + file));
  }
}

// Every byte of these records still inflates, but the stream's checksum is wrong or cut:
// a save damaged on the disk is refused, never loaded as if it were whole.
TEST_F(SavesTest, DamagedChecksumSamplesAreRejectedWithTheWorldUnchanged) {
  for (const char* file : {"truncated_last_byte.sav", "bad_adler32.sav"}) {
    SCOPED_TRACE(file);
    const std::string path = TestDataPath(std::string("saves/") + file);
    ExpectRejectedWithWorldUnchanged(path);
    // Loads a second time, only to look at the reason. That the load throws was established by the
    // call above, so this block needs no failure of its own for a load that succeeds.
    try {
      LoadGame(World, path);
    } catch (const EStreamError& e) {
      EXPECT_NE(std::string(e.what()).find("checksum"), std::string::npos) << e.what();
    }
  }
}

TEST_F(SavesTest, RecordsNoGameCouldWriteAreRejectedAndBoundariesAccepted) {
  // Each case edits one valid record, mostly in pairs on both sides of a limit. Width times height
  // must fit a signed 32-bit number: 46080 squared is 2123366400 and fits, 46464 squared is
  // 2158903296 and does not. The slack around the map is 1024, so on a side of 1152 a player at
  // 2176 loads and one at 2177 does not. Walk targets may be negative within that slack, while an
  // enemy's position may not.
  const struct {
    const char* Name;
    std::function<void(TSavedGame&)> Edit;
    bool Loads;
  } cases[] = {
      {"non-square map", [](TSavedGame& g) { g.MapHeight = 768; }, true},
      {"largest map whose tile product fits", [](TSavedGame& g) { g.MapWidth = g.MapHeight = 46080; }, true},
      {"tile product overflows", [](TSavedGame& g) { g.MapWidth = g.MapHeight = 46464; }, false},
      {"width not a multiple of 384", [](TSavedGame& g) { g.MapWidth = 1151; }, false},
      {"player hit points 0", [](TSavedGame& g) { g.PlayerHP = 0; }, true},
      {"player hit points -1", [](TSavedGame& g) { g.PlayerHP = -1; }, false},
      {"player x at the far slack edge", [](TSavedGame& g) { g.PlayerX = 1152 + 1024; }, true},
      {"player x beyond the slack", [](TSavedGame& g) { g.PlayerX = 1152 + 1025; }, false},
      {"player y beyond the slack", [](TSavedGame& g) { g.PlayerY = 1152 + 1025; }, false},
      {"player target at the near slack edge", [](TSavedGame& g) { g.PlayerTargetY = -1024; }, true},
      {"player target beyond the slack", [](TSavedGame& g) { g.PlayerTargetY = -1025; }, false},
      {"enemy target 400 px outside", [](TSavedGame& g) { g.Enemies[0].TargetX = -400; }, true},
      {"enemy target far outside", [](TSavedGame& g) { g.Enemies[0].TargetY = 1152 + 1025; }, false},
      {"enemy stored at -1 (unsigned: 4294967295)", [](TSavedGame& g) { g.Enemies[0].Y = -1; }, false},
      {"rough patch pattern 15",
       [](TSavedGame& g) {
         g.Rough = {{10, 10, 4, 15}};
       },
       true},
      {"rough patch pattern 16",
       [](TSavedGame& g) {
         // Patterns run from 0 to 15, so this is the first one refused at the upper end.
         g.Rough = {{10, 10, 4, 16}};
       },
       false},
      {"tree pattern -1",
       [](TSavedGame& g) {
         // The first value refused at the lower end.
         g.Trees = {{10, 10, 24, -1}};
       },
       false},
      {"tree far outside",
       [](TSavedGame& g) {
         // Beyond the near edge: -2000 is further out than the slack of 1024.
         g.Trees = {{-2000, 10, 24, 1}};
       },
       false},
      {"rough patch far outside",
       [](TSavedGame& g) {
         // Here y is the field at fault, so a check that looked at x alone would let the record
         // through.
         g.Rough = {{10, 5000, 4, 1}};
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // A fresh copy for each case, so that edits do not add up.
    TSavedGame record = ExampleRecord();
    c.Edit(record);
    const std::string path = TempFile("edited.vsf");
    WriteFile(path, FileFromRecord(record));
    if (c.Loads) {
      World = TWorld{};
      EXPECT_NO_THROW(LoadGame(World, path));
      // Capturing the world again must give the record that was loaded, which shows that no
      // boundary value was clamped or changed on the way in.
      EXPECT_EQ(CaptureWorld(World), record);
    } else {
      ExpectRejectedWithWorldUnchanged(path);
    }
  }
}

// A file that cannot be opened is told apart by its error type from one whose contents are
// refused, and the world stays as it was in both cases.
TEST_F(SavesTest, MissingFileIsAFileErrorAndChangesNothing) {
  FillWorldWithMarkers(World);
  const TWorldSnapshot before = TakeWorldSnapshot(World);
  EXPECT_THROW(LoadGame(World, TempFile("nothing-here.vsf")), EFileError);
  EXPECT_TRUE(WorldDifferences(before, TakeWorldSnapshot(World)).empty());
}

TEST_F(SavesTest, RejectionNamesTheFileAndTheReason) {
  try {
    LoadGame(World, TestDataPath("saves/enemies_201.sav"));
    // Returns from the test at once. Without it a load that succeeded would pass, as the checks
    // stand only in the handler.
    FAIL() << "loaded";
  } catch (const ESaveError& e) {
    const std::string message = e.what();
    // The message must give both the file and the offending number, here the enemy count of 201.
    EXPECT_NE(message.find("enemies_201.sav"), std::string::npos) << message;
    EXPECT_NE(message.find("201"), std::string::npos) << message;
  }
}

// The reason a rejected record gives names the field or record where it goes wrong.
TEST_F(SavesTest, RejectionReasonNamesTheFieldOrRecord) {
  TSavedGame base = ExampleRecord();
  // One patch and one tree fix the offsets used below: the patch count follows 28 header bytes,
  // the tree count lies at 28 + 4 + 16 = 48, and the enemy count at 48 + 4 + 16 = 68.
  base.Rough = {{10, 10, 4, 1}};
  base.Trees = {{20, 20, 24, 2}};
  // Byte offsets of the counts: 7 header words, then each list's count and its records.
  constexpr size_t kRoughCount = 28, kTreeCount = 48, kEnemyCount = 68;
  // Makes an edit that shortens the data to `size` bytes. The inner lambda captures by value
  // because it runs long after this call has returned. Cutting at 27 takes the last byte of the
  // seventh header word, the player target y.
  const auto cut = [](size_t size) { return [size](std::vector<uint8_t>& b) { b.resize(size); }; };
  // Makes an edit that overwrites four bytes with `v`, low byte first, and needs `at + 4` to lie
  // within the data. The conversion to unsigned makes the shifts well defined for negative
  // numbers: -1 becomes four bytes of 0xFF.
  const auto put = [](size_t at, int32_t v) {
    return [at, v](std::vector<uint8_t>& b) {
      for (int k = 0; k < 4; ++k) b[at + k] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * k));
    };
  };
  // Edits that do nothing. Both members of a case are called without a check, and calling an empty
  // std::function would throw.
  const std::function<void(TSavedGame&)> keep = [](TSavedGame&) {};
  const std::function<void(std::vector<uint8_t>&)> asIs = [](std::vector<uint8_t>&) {};
  // Each case uses one of the two edits and leaves the other idle. Cutting at 68 + 4 + 24 = 96
  // leaves 24 of the enemy's 28 bytes, so the data ends inside a record that the count has
  // announced.
  const struct {
    std::function<void(TSavedGame&)> EditRecord;
    std::function<void(std::vector<uint8_t>&)> EditBytes;
    const char* Reason;
  } cases[] = {
      {keep, cut(0), "the data ends before the map width"},
      {keep, cut(27), "the data ends before the player target y"},
      {keep, cut(kRoughCount), "the data ends before the rough patch count"},
      {keep, cut(kRoughCount + 4), "the data ends inside the rough patch records (1 announced)"},
      {keep, put(kRoughCount, 1001), "the rough patch count 1001 lies outside 0 .. 1000"},
      {keep, put(kTreeCount, -1), "the tree count -1 lies outside 0 .. 1000"},
      {keep, put(kEnemyCount, 201), "the enemy count 201 lies outside 0 .. 200"},
      {keep, cut(kEnemyCount + 4 + 24), "the data ends inside the enemy records (1 announced)"},
      {[](TSavedGame& g) { g.MapWidth = 1000; }, asIs, "the map size 1000 x 1152 is not a positive multiple"},
      {[](TSavedGame& g) { g.PlayerTargetX = -2000; }, asIs, "the player's walk target lies far outside"},
      {[](TSavedGame& g) { g.Rough[0].X = 5000; }, asIs, "rough patch 0 lies far outside the map"},
      {[](TSavedGame& g) { g.Trees[0].Pattern = 16; }, asIs, "tree 0 has pattern 16, not 0 .. 15"},
      {[](TSavedGame& g) { g.Enemies[0].X = -1; }, asIs, "enemy 0 lies far outside the map"},
      {[](TSavedGame& g) { g.Enemies[0].TargetY = 9000; }, asIs, "enemy 0's walk target lies far outside"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Reason);
    TSavedGame record = base;
    c.EditRecord(record);
    // The order matters: field edits go in before encoding, byte edits after it, since a cut-off
    // or miscounted list cannot be expressed as a record.
    std::vector<uint8_t> bytes = EncodeSavedGame(record);
    c.EditBytes(bytes);
    try {
      // Decoding and validation are called directly, without a file or compression. Either of them
      // may raise the error, and the test does not mind which.
      ValidateSavedGame(DecodeSavedGame(bytes));
      ADD_FAILURE() << "accepted";
    } catch (const ESaveError& e) {
      // Searches for the reason as a part of the message, so text before or after it does not
      // matter.
      EXPECT_NE(std::string(e.what()).find(c.Reason), std::string::npos) << e.what();
    }
  }
}

// Makes two saves fail in different ways and checks that the earlier file keeps its bytes and that
// no leftovers remain.
TEST_F(SavesTest, FailedSaveThrowsAndKeepsThePreviousFile) {
  SetUpExampleWorld(World);
  const std::string good = TempFile("auto.vsf");
  SaveGame(World, good);
  const std::vector<uint8_t> previous = ReadBytes(good);
  World.PlayerHP = 10;  // a different world, so an overwrite would show

  // Root may write anywhere, so make the folder itself impossible: its "parent" is a file.
  EXPECT_THROW(SaveGame(World, good + "/auto.vsf"), EFileError);
  // A folder standing where the file should go cannot be replaced by the new save.
  std::filesystem::create_directory(TempFile("taken"));
  // A file inside keeps the folder from being removed as an empty one to make room for the save.
  // The temporary stream closes at the end of the statement, so the file is complete before
  // SaveGame runs.
  std::ofstream(TempFile("taken") + "/inside") << "x";
  EXPECT_THROW(SaveGame(World, TempFile("taken")), EFileError);

  EXPECT_EQ(ReadBytes(good), previous);
  EXPECT_TRUE(std::filesystem::is_directory(TempFile("taken")));
  // Nothing but the two entries made above is left in the folder (no stray temporary file).
  size_t entries = 0;
  // The iterator does not go into subfolders, so `auto.vsf` and `taken` count and the file within
  // `taken` does not.
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir_.Path())) ++entries;
  EXPECT_EQ(entries, 2u);
}

}  // namespace
