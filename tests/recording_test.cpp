// The recording file: what is written reads back the same, a file cut off anywhere reads up to
// its last whole block, and a damaged or forged file is refused with a message saying why.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "game/new_game.h"
#include "game/world.h"
#include "platform/clock.h"
#include "platform/compressed_stream.h"
#include "platform/files.h"
#include "platform/random.h"
#include "records/carried_state.h"
#include "records/recording_codec.h"
#include "records/recording_reader.h"
#include "records/recording_writer.h"
#include "saves/saved_game.h"
#include "tests/test_support.h"

namespace {

// The clock is set and the generator seeded before the world is made, so the same seed gives the
// same bytes in each call. The tests count on it: they compare a header read back with one built
// by a second call of Header().
std::vector<uint8_t> WorldBytes(uint64_t seed) {
  TManualClock clock(1000);
  RandSeed(seed);
  TWorld w;
  GenerateWorld(w);
  return SavedGameFileBytes(w);
}

// What a map made after other games carries: a refused click, a walk's speed, angles, the
// pointer, the view, and the last shots of slots early and late in the list.
TCarriedState Carried() {
  TCarriedState c;
  c.ClickRefused = true;
  c.ClickX = -40;
  c.ClickY = 2300;
  // 16 ms short of the 32-bit clock's wrap.
  c.ClickTick = 0xFFFFFFF0u;
  c.PlayerSpeed = 2.0;
  c.PlayerAnimInterval = 10;
  c.PlayerWalkAngle = 359;
  c.PlayerAimAngle = 181;
  c.MouseX = 799;
  c.MouseY = 0;
  c.ViewRect = TRect{-400, -300, 400, 300};
  c.FireTick[0] = 0;
  c.HasFired[0] = true;
  c.FireTick[3] = 123456;
  c.HasFired[3] = true;
  c.FireTick[kMaxEnemies - 1] = 7;  // a slot that fired long ago, after one that never did
  return c;
}

// The world comes from seed 5, not from the Seed field, so the two can be checked apart. Seed has
// eight different bytes, which would show a swapped or dropped byte.
TRecordingHeader Header() {
  return TRecordingHeader{TDifficulty::Hard, 0x0123456789ABCDEFull, 1797500000, "1.0.0", WorldBytes(5),
                          0xFFFFFF00u, Carried()};
}

// A game that exercises every record: clocks that wrap, pointing actions anywhere in range
// (and a command that carries a point), quick saves and loads, checkpoints, an end.
// `onBlock(size, ticks)` hears where each stored block ends and the ticks before it.
class TGamePlay {
 public:
  // Filled by PlayInto step by step with what each call to the sink should leave in the recording;
  // complete only once PlayInto has returned.
  TRecording Expected;

  // One script drives both the bare encoder and the file writer; a sink needs Tick, QuickSave,
  // QuickLoad, Checkpoint and End. The tick goes first in each round, because saves, loads and
  // checkpoints belong to the tick just given.
  template <class Sink>
  void PlayInto(Sink& sink, uint64_t ticks, const std::vector<uint8_t>& loadedWorld) {
    Expected.Header = Header();
    uint32_t clock = 0xFFFFFC00u;  // wraps a few ticks in
    for (uint64_t t = 0; t < ticks; ++t) {
      std::vector<TAction> actions;
      // From one aim to the next x grows by 21, from -50 at t = 0 to -29 at t = 3, and falls back
      // from 832 at t = 126 to -47 at t = 129, so steps of both signs are stored.
      if (t % 3 == 0)
        actions.push_back(PointAction(TActionKind::Aim, TPoint{int32_t(t * 7 % 900) - 50, int32_t(t % 650)}));
      // Both coordinates lie exactly on the limit, which must still be accepted; one further is
      // refused in the writer's test below.
      if (t % 10 == 0)
        actions.push_back(
            PointAction(TActionKind::WalkTo, TPoint{-kMaxPointCoordinate, kMaxPointCoordinate}));
      if (t % 25 == 0) actions.push_back(Command(TActionKind::Fire));
      if (t == 7) actions.push_back(TAction{TActionKind::Pause, TPoint{3, -4}});
      // Steps of 6, 7, 7 and 7 ms make 27 ms for four ticks. The 1024 ms up to the wrap are used
      // up at t = 151, where the clock comes out as 2, so a run must be longer than that to cross
      // the wrap.
      clock += (t % 4 == 0) ? 6 : 7;
      // Most actions come in the tick's own frame; some a frame or two before it, one across
      // the clock's wrap.
      std::vector<uint32_t> clocks;
      // Later actions of a tick get earlier clocks here: at t = 0 the three actions lie 3, 4 and 5
      // ms before the tick. The stored clocks must therefore not be taken as sorted. The
      // subtraction is unsigned and wraps as the clock does.
      for (size_t i = 0; i < actions.size(); ++i) clocks.push_back(clock - (t % 5 == 0 ? uint32_t(3 + i) : 0));
      sink.Tick(clock, actions, clocks);
      // The last field is the index of the tick's first action in the flat list, so it must be
      // taken before the actions are appended. The three actions of t = 0 start at 0, and the
      // empty tick after it already points at 3.
      Expected.Ticks.push_back(TRecordedTick{clock, uint32_t(actions.size()), Expected.Actions.size()});
      Expected.Actions.insert(Expected.Actions.end(), actions.begin(), actions.end());
      Expected.ActionClocks.insert(Expected.ActionClocks.end(), clocks.begin(), clocks.end());
      if (t == 40) {
        sink.QuickSave();
        Expected.Events.push_back(TRecordingEvent{TRecordingEventKind::QuickSave, t, {}});
      }
      // An event carries the index of its tick, counted from 0. The second load falls in the tick
      // where the clock wraps.
      if (t == 90 || t == 151) {
        sink.QuickLoad(loadedWorld);
        Expected.Events.push_back(TRecordingEvent{TRecordingEventKind::QuickLoad, t, loadedWorld});
      }
      // A checkpoint is named by the number of ticks played, not by an index: the first comes
      // after t = 99 and says 100. The hash differs each time and fills the upper bits too.
      if ((t + 1) % 100 == 0) {
        sink.Checkpoint(t + 1, 0xFEDC000000000000ull + t);
        Expected.Checkpoints.push_back(THashCheckpoint{t + 1, 0xFEDC000000000000ull + t});
      }
    }
    // Play time ends 20 ticks before the recording does, so a reader that mixes up the two counts
    // is noticed. It may not exceed the recorded ticks, so a run needs at least 20.
    Expected.Stats = TGameStats{ticks - 20, 3, 4, 25, 9};
    sink.End(TGameEnd::LeftToMenu, Expected.Stats);
    Expected.End = TGameEnd::LeftToMenu;
  }
};

// The encoder as a sink that collects the file's bytes and notes each block's end.
struct TEncodedFile {
  // The header's block is ready as soon as the encoder exists; taking it here makes it the first
  // entry of blockEnds, with no ticks before it.
  explicit TEncodedFile(const TRecordingHeader& header) : encoder(header) { Take(); }
  // A full block is closed by the arrival of the next tick, which then opens a new one. The block
  // taken here therefore ends before this tick, and the count from before the call is the right
  // one.
  void Tick(uint32_t clock, std::span<const TAction> actions, std::span<const uint32_t> clocks) {
    const uint64_t before = encoder.TicksWritten();
    encoder.Tick(clock, actions, clocks);
    Take(before);
  }
  // Nothing is taken here or in Checkpoint; bytes stored by then are picked up by the next call
  // that takes.
  void QuickSave() { encoder.QuickSave(); }
  // A block closed by a load already holds the tick the load belongs to, so the count is read
  // after the call, unlike in Tick.
  void QuickLoad(std::span<const uint8_t> w) {
    encoder.QuickLoad(w);
    Take(encoder.TicksWritten());
  }
  void Checkpoint(uint64_t tick, uint64_t hash) { encoder.Checkpoint(tick, hash); }
  void End(TGameEnd end, const TGameStats& stats) {
    encoder.End(end, stats);
    Take(encoder.TicksWritten());
  }
  // Moves newly stored bytes to the end of the file; most calls find none and note nothing. One
  // end is noted for each take, so the notes hold only while a single call closes at most one
  // block.
  void Take(uint64_t ticks = 0) {
    const std::vector<uint8_t> stored = encoder.TakeStored();
    if (stored.empty()) return;
    bytes.insert(bytes.end(), stored.begin(), stored.end());
    blockEnds.push_back({bytes.size(), ticks});
  }

  TRecordingEncoder encoder;
  std::vector<uint8_t> bytes;
  struct TBlockEnd {
    // The file's length up to the end of this block, not the block's own length.
    size_t Size;
    uint64_t Ticks;
  };
  std::vector<TBlockEnd> blockEnds;  // the first is the header's
};

TEST(Recording, ReadsBackWhatWasWritten) {
  TGamePlay play;
  TEncodedFile file(Header());
  play.PlayInto(file, 460, WorldBytes(9));
  ASSERT_GE(file.blockEnds.size(), 5u);  // the header and several blocks of ticks

  const TRecording read = ReadRecording(file.bytes);
  // The parts are compared first so that a failure names the part; the comparison of the whole at
  // the end also covers the actions' clocks, the end and the tally.
  EXPECT_EQ(read.Header, play.Expected.Header);
  EXPECT_EQ(read.Ticks, play.Expected.Ticks);
  EXPECT_EQ(read.Actions, play.Expected.Actions);
  EXPECT_EQ(read.Events, play.Expected.Events);
  EXPECT_EQ(read.Checkpoints, play.Expected.Checkpoints);
  EXPECT_FALSE(read.CutShort());
  EXPECT_EQ(read, play.Expected);

  const TRecordingSummary summary = ReadRecordingSummary(file.bytes);
  EXPECT_EQ(summary.End, TGameEnd::LeftToMenu);
  EXPECT_EQ(summary.Ticks, 460u);
  EXPECT_EQ(summary.Actions, play.Expected.Actions.size());
  EXPECT_EQ(summary.QuickSaves, 1u);
  EXPECT_EQ(summary.QuickLoads, 2u);
  EXPECT_EQ(summary.Checkpoints, 4u);
  EXPECT_EQ(summary.Seed, Header().Seed);
  EXPECT_EQ(summary.ProgramVersion, "1.0.0");
  EXPECT_EQ(summary.Stats, play.Expected.Stats);
  {
    // The same steps as in WorldBytes(5), which made the header's world, give the map side and
    // enemy count the summary must have found in it.
    TManualClock clock(1000);
    RandSeed(5);
    TWorld start;
    GenerateWorld(start);
    EXPECT_EQ(summary.MapSide, start.MapWidth);
    EXPECT_EQ(summary.Enemies, start.Enemies.Count);
  }
  // Play time is the tally's: the ticks until the game was decided.
  EXPECT_DOUBLE_EQ(summary.PlaySeconds(), 440.0 / 150.0);
}

TEST(Recording, CutAnywhereReadsEveryWholeBlockBeforeTheCut) {
  TGamePlay play;
  TEncodedFile file(Header());
  play.PlayInto(file, 320, WorldBytes(9));
  const size_t headerEnd = file.blockEnds.front().Size;
  for (size_t cut = 0; cut <= file.bytes.size(); ++cut) {
    const std::span<const uint8_t> part(file.bytes.data(), cut);
    // A cut exactly at headerEnd is not in this branch: the header is whole there, and the file
    // reads as a recording of no ticks.
    if (cut < headerEnd) {
      try {
        ReadRecording(part);
        ADD_FAILURE() << "a file cut at " << cut << " inside its header was read";
      } catch (const ERecordingError& e) {
        EXPECT_NE(std::string(e.what()).find("cut short before its header"), std::string::npos)
            << cut << ": " << e.what();
      }
      continue;
    }
    uint64_t wholeTicks = 0;
    // The ends grow, so the last one not beyond the cut decides. A cut one byte short of a block's
    // end loses that whole block.
    for (const auto& end : file.blockEnds)
      if (end.Size <= cut) wholeTicks = end.Ticks;
    TRecording read;
    ASSERT_NO_THROW(read = ReadRecording(part)) << "cut at " << cut;
    ASSERT_EQ(read.Ticks.size(), wholeTicks) << "cut at " << cut;
    ASSERT_TRUE(std::equal(read.Ticks.begin(), read.Ticks.end(), play.Expected.Ticks.begin())) << cut;
    // Only the full length holds the end record, so every shorter file counts as cut short, even
    // one cut exactly between two blocks.
    ASSERT_EQ(read.CutShort(), cut < file.bytes.size()) << "cut at " << cut;
  }

  // A machine that went down while writing may leave zeros where the last block was going.
  const size_t lastTickBlockEnd = file.blockEnds[file.blockEnds.size() - 2].Size;
  std::vector<uint8_t> zeroTail(file.bytes.begin(),
                                file.bytes.begin() + static_cast<ptrdiff_t>(lastTickBlockEnd));
  zeroTail.resize(zeroTail.size() + 4096, 0);
  const TRecording read = ReadRecording(zeroTail);
  EXPECT_EQ(read.Ticks.size(), file.blockEnds[file.blockEnds.size() - 2].Ticks);
  EXPECT_TRUE(read.CutShort());
}

// A file of our own making around plain block contents, as a forger would make it.
std::vector<uint8_t> HeaderPlain(std::vector<uint8_t> world = WorldBytes(5), TCarriedState carried = {}) {
  // Written field by field rather than by the encoder, so that a forged header can hold values the
  // encoder was never given. The difficulty is the first byte, which the bad-difficulty entry
  // below overwrites.
  TRecordBytes h;
  h.U8(1);
  h.U64(42);
  h.U64(1797500000);
  h.Sized(std::vector<uint8_t>{'1', '.', '0'});
  h.Sized(world);
  h.U32(1000);
  WriteCarriedState(h, carried);
  return h.Bytes();
}

// Spoils one field of a default state. The default itself is accepted, as the good file below
// shows, so a refusal comes from that field alone.
TCarriedState CarriedWith(void (*change)(TCarriedState&)) {
  TCarriedState c;
  change(c);
  return c;
}

// The blocks are framed by the real code and carry a right CRC, so the reader gets as far as the
// contents, and it is the check on those that must refuse them.
std::vector<uint8_t> Forge(const std::vector<std::vector<uint8_t>>& tickBlocks,
                           std::vector<uint8_t> header = HeaderPlain()) {
  std::vector<uint8_t> file = RecordingFileStart();
  AppendRecordingBlock(file, header);
  for (const auto& plain : tickBlocks) AppendRecordingBlock(file, plain);
  return file;
}

// A block's plain content from its first tick and its records' bytes.
std::vector<uint8_t> Block(uint64_t firstTick, std::vector<uint8_t> records) {
  TRecordBytes b;
  b.Varint(firstTick);
  for (uint8_t byte : records) b.U8(byte);
  return b.Bytes();
}

// The record kinds are spelled out here as the file holds them, so renumbering them in the codec
// makes these tests fail.
constexpr uint8_t kTick = 1, kQuickSave = 2, kQuickLoad = 3, kCheckpoint = 4, kEnd = 5;

TEST(Recording, RefusesDamagedAndForgedFilesSayingWhy) {
  // Two ticks, the second with one action whose top bit says that a point's two steps follow. The
  // end record then counts 2 ticks played, the most that two recorded ticks allow.
  const std::vector<uint8_t> good =
      Forge({Block(0, {kTick, 14, 0, kTick, 14, 1, 0x80 | 2, 20, 30, kEnd, 0, 2, 0, 0, 0, 0})});
  ASSERT_EQ(ReadRecording(good).Ticks.size(), 2u);
  const size_t firstBlock = kRecordingFileStartBytes;
  // A block's frame starts with the length of its stored bytes, four bytes little-endian, and has
  // the CRC at offset 4. Frame and length together lead to the next block.
  const size_t secondBlock = firstBlock + kBlockFrameBytes + LoadLE32(&good[firstBlock]);

  // Overwrites bytes in place and leaves the length alone, so the new bytes must fit inside the
  // good file.
  auto with = [&](size_t at, std::vector<uint8_t> bytes) {
    std::vector<uint8_t> f = good;
    std::copy(bytes.begin(), bytes.end(), f.begin() + static_cast<ptrdiff_t>(at));
    return f;
  };
  std::vector<uint8_t> world = WorldBytes(5);
  // The flip is made before the world is put into a block, whose CRC then matches. Only the
  // loading of the world itself can find it.
  world[10] ^= 0x40;
  // None of the claimed actions follow, so the count has to be refused for its size, before
  // anything is read or set aside for it.
  std::vector<uint8_t> hugeTick = {kTick, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F};  // 2^32 - 1 actions
  // Puts a second copy of the last block behind the first. The source is good, not repeated,
  // because a vector may not insert a range of its own elements.
  std::vector<uint8_t> repeated = good;
  repeated.insert(repeated.end() - static_cast<ptrdiff_t>(good.size() - secondBlock),
                  good.begin() + secondBlock, good.end());

  // Signed steps are stored doubled, as varints. 0x80 0x80 0x08 is 131072, a step of 65536. In the
  // overflow entry 0xC8 0x01 is 200, a step of 100, and the ten bytes from 0xFE on are 2^64 - 2, a
  // step of 2^63 - 1; their sum does not fit in 64 signed bits, so the range check must not rest
  // on a plain addition.
  const struct {
    const char* name;
    std::vector<uint8_t> file;
    // A piece of the expected text, which shows that the intended check refused the file and not
    // another one. Its numbers are decoded values: the clock's varint is 2^33, halved to
    // 4294967296 ms, one more than 32 bits hold.
    std::string message;
  } cases[] = {
      {"another file", with(0, {'G', 'I', 'F', '8'}), "not a recording"},
      {"a newer version", with(8, {2, 0, 0, 0}), "format version 2; this program reads version 1"},
      {"a CRC byte flipped", with(secondBlock + 4, {static_cast<uint8_t>(good[secondBlock + 4] ^ 1)}),
       "block at byte " + std::to_string(secondBlock) + " fails its CRC check"},
      {"a stored byte flipped", with(secondBlock + 12, {static_cast<uint8_t>(good[secondBlock + 12] ^ 0x10)}),
       "fails its CRC check"},
      {"a block claiming 4 GB", with(secondBlock, {0xFF, 0xFF, 0xFF, 0xFF}), "claims 4294967295 bytes"},
      {"a tick with 2^32 actions", Forge({Block(0, hugeTick)}), "a tick with 4294967295 actions"},
      {"a point far outside", Forge({Block(0, {kTick, 0, 1, 0x80 | 1, 0x80, 0x80, 0x08, 0})}),
       "x far outside the picture"},
      {"a point's step past 2^63",
       Forge({Block(0, {kTick, 0, 2, 0x80 | 1, 0xC8, 0x01, 0, 0x80 | 1, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                        0xFF, 0xFF, 0xFF, 0x01, 0})}),
       "x far outside the picture"},
      {"an unknown action", Forge({Block(0, {kTick, 0, 1, 60})}), "unknown kind 60"},
      {"an unknown record", Forge({Block(0, {9})}), "record of unknown kind 9"},
      {"a starting world that does not load", Forge({}, HeaderPlain(world)), "starting world does not load"},
      {"a starting world of wrong size", Forge({}, HeaderPlain({1, 2, 3})), "starting world does not load"},
      {"a loaded world that does not load", Forge({Block(0, {kTick, 0, 0, kQuickLoad, 3, 1, 2, 3})}),
       "world loaded in tick 0 does not load"},
      {"a quick save before any tick", Forge({Block(0, {kQuickSave})}), "quick save before the first tick"},
      {"a checkpoint ahead of the ticks",
       Forge({Block(0, {kTick, 0, 0, kCheckpoint, 2, 0, 0, 0, 0, 0, 0, 0, 0})}), "checkpoint at tick 2"},
      {"a block out of place", Forge({Block(0, {kTick, 0, 0}), Block(0, {kTick, 0, 0})}),
       "begins at tick 0 where tick 1 is due"},
      {"a block repeated after the end", repeated, "goes on for"},
      {"records after the end", Forge({Block(0, {kEnd, 1, 0, 0, 0, 0, 0, kTick, 0, 0})}), "goes on after the end"},
      {"an action's clock beyond 32 bits",
       Forge({Block(0, {kTick, 0, 1, 0x40 | 2, 0x80, 0x80, 0x80, 0x80, 0x20})}), "clock lies 4294967296 ms"},
      {"more shots hitting than fired", Forge({Block(0, {kTick, 0, 0, kEnd, 0, 1, 0, 0, 2, 3})}),
       "more shots that hit than were fired"},
      {"more ticks played than recorded", Forge({Block(0, {kTick, 0, 0, kEnd, 0, 2, 0, 0, 0, 0})}),
       "counts 2 ticks played of 1"},
      {"a carried aim outside a turn",
       Forge({}, HeaderPlain(WorldBytes(5), CarriedWith([](TCarriedState& c) { c.PlayerAimAngle = 360; }))),
       "angles lie outside a turn"},
      {"a carried speed that is no number",
       Forge({}, HeaderPlain(WorldBytes(5), CarriedWith([](TCarriedState& c) { c.PlayerSpeed = std::nan(""); }))),
       "speed is not one the game gives"},
      {"a carried click beyond any map",
       Forge({}, HeaderPlain(WorldBytes(5), CarriedWith([](TCarriedState& c) { c.ClickX = INT32_MIN; }))),
       "last click lies beyond any map"},
      {"a record cut inside its block", Forge({Block(0, {kTick, 0, 2, 1})}), "ends before an action"},
      {"a header with a bad difficulty",
       Forge({},
             [] {
               auto h = HeaderPlain();
               h[0] = 3;
               return h;
             }()),
       "difficulty 3"},
  };
  for (const auto& c : cases) {
    // Only ERecordingError counts as a refusal. Any other exception, such as a failed allocation
    // for a claimed size, leaves the loop and fails the test.
    try {
      ReadRecording(c.file);
      ADD_FAILURE() << c.name << ": read";
    } catch (const ERecordingError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.name << ": " << e.what();
    }
    // The summary must be as strict as the full read, so that no file gets a summary and then
    // cannot be played.
    EXPECT_THROW(ReadRecordingSummary(c.file), ERecordingError) << c.name;
  }
}

TEST(Recording, WriterRefusesWhatNoReaderWouldTake) {
  TRecordingEncoder encoder(Header());
  // Calls out of order give std::logic_error, while contents beyond a limit give ERecordingError.
  EXPECT_THROW(encoder.QuickSave(), std::logic_error);
  const std::vector<TAction> tooMany(kMaxActionsPerTick + 1, Command(TActionKind::Fire));
  EXPECT_THROW(encoder.Tick(7, tooMany), ERecordingError);
  const TAction farOut = PointAction(TActionKind::Aim, TPoint{0, kMaxPointCoordinate + 1});
  EXPECT_THROW(encoder.Tick(7, std::span(&farOut, 1)), ERecordingError);
  // Wrong in two ways, with no tick yet and a world one byte too large; the error's type shows
  // that the order is checked first. After the empty tick below, the same call fails for its size.
  EXPECT_THROW(encoder.QuickLoad(std::vector<uint8_t>(kMaxWorldBytes + 1)),
               std::logic_error);  // still no tick
  encoder.Tick(7, {});
  EXPECT_THROW(encoder.QuickLoad(std::vector<uint8_t>(kMaxWorldBytes + 1)), ERecordingError);
  encoder.End(TGameEnd::Won);
  EXPECT_THROW(encoder.Tick(14, {}), std::logic_error);
  // What was refused left no trace: one empty tick and the end.
  std::vector<uint8_t> file = encoder.TakeStored();
  // The refused ticks came before the accepted one, so a half-written record or a moved clock
  // would show here as a wrong tick or an unreadable file.
  const TRecording read = ReadRecording(file);
  EXPECT_EQ(read.Ticks, (std::vector<TRecordedTick>{{7, 0, 0}}));
  EXPECT_EQ(read.End, TGameEnd::Won);
}

TEST(RecordingWriter, KeepsAPartFileWhileRecordingAndRenamesItAtTheEnd) {
  TTempDir dir;
  const std::string path = dir.Str() + "game.vrec";
  const std::string part = TRecordingWriter::PartPath(path);
  const std::vector<uint8_t> loaded = WorldBytes(9);
  TGamePlay play;
  {
    TRecordingWriter writer;
    writer.Begin(path, Header());
    ASSERT_TRUE(FileExists(part));
    // Read while the writer still has the file open: the header must be on disk once Begin
    // returns.
    EXPECT_EQ(ReadRecording(ReadWholeFile(part)).Header, Header());
    play.PlayInto(writer, 400, loaded);
  }
  EXPECT_FALSE(FileExists(part));
  EXPECT_EQ(ReadRecording(ReadWholeFile(path)), play.Expected);

  // A finished recording, or one a crash cut short, is never written over.
  TRecordingWriter again;
  // Here only the finished file exists; further down only the part file does. Begin must look for
  // both names and leave the part file's bytes as they were.
  EXPECT_THROW(again.Begin(path, Header()), EFileError);
  WriteWholeFileSafely(part, {1, 2, 3});
  std::filesystem::remove(path);
  EXPECT_THROW(again.Begin(path, Header()), EFileError);
  EXPECT_EQ(ReadWholeFile(part), (std::vector<uint8_t>{1, 2, 3}));
}

TEST(RecordingWriter, LeftWithoutAnEndLeavesARecordingCutShort) {
  TTempDir dir;
  const std::string path = dir.Str() + "game.vrec";
  const std::string part = TRecordingWriter::PartPath(path);
  {
    TRecordingWriter writer;
    writer.Begin(path, Header());
    // More than one block but less than two, so that one block is in the file while the remaining
    // ticks are still held by the writer.
    for (uint32_t t = 0; t < 200; ++t) writer.Tick(t * 7, {});
    // A kill now keeps the first second's block: it is in the file already.
    const TRecording sofar = ReadRecording(ReadWholeFile(part));
    EXPECT_EQ(sofar.Ticks.size(), kTicksPerBlock);
    EXPECT_TRUE(sofar.CutShort());
  }
  EXPECT_FALSE(FileExists(path));
  // Destroying the writer without End stores the ticks it still held, adds no end record and keeps
  // the part name, so all 200 ticks are read.
  const TRecording left = ReadRecording(ReadWholeFile(part));
  EXPECT_EQ(left.Ticks.size(), 200u);
  EXPECT_TRUE(left.CutShort());
}

}  // namespace
