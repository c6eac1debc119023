/*
 * Decodes a recording in one forward pass, checking sizes and ranges as it goes, and throws
 * ERecordingError at the first value it refuses. TRecordingParser takes a framed block from the
 * file, checks and decompresses it, and hands the plain content to a TBlockReader, from which the
 * header or the tick records are read. The counts in Summary are kept in both modes because the
 * checks lean on them; ticks, actions, events and checkpoints go to Out only when detail is asked
 * for. A file that stops inside a block after the header ends the parse without an error and
 * leaves Out.End empty.
 */
#include "records/recording_reader.h"

#include <algorithm>
#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "platform/bit_cast.h"
#include "platform/byte_reader.h"
#include "platform/compressed_stream.h"
#include "platform/memory_stream.h"
#include "records/carried_state.h"
#include "records/recording_codec.h"
#include "saves/saved_game.h"
#include "saves/saved_game_format.h"

namespace {

std::string Num(uint64_t v) {
  return std::to_string(v);
}

[[noreturn]] void Damaged(const std::string& why) {
  throw ERecordingError("The recording is damaged: " + why);
}

// A world the recording carries must be one the quick load would take.
TSavedGame CheckWorld(const std::vector<uint8_t>& bytes, const std::string& what) {
  // Both error types become an ERecordingError through Damaged, with `what` saying which world
  // failed.
  try {
    TMemoryStream stream(bytes);
    DecompressStream(stream);
    TSavedGame game = DecodeSavedGame(stream.Bytes());
    ValidateSavedGame(game);
    return game;
  } catch (const EStreamError& e) {
    Damaged(what + " does not load: " + e.what());
  } catch (const ESaveError& e) {
    Damaged(what + " does not load: " + e.what());
  }
}

// The records of one block's plain content, each read naming what it is in.
class TBlockReader {
 public:
  TBlockReader(const std::vector<uint8_t>& plain, std::string where) : in_(plain), where_(std::move(where)) {}

  bool AtEnd() const { return in_.Remaining() == 0; }
  size_t Remaining() const { return in_.Remaining(); }
  [[noreturn]] void Fail(const std::string& why) const { Damaged(where_ + " " + why); }

  uint8_t U8(const char* field) {
    uint8_t v = 0;
    if (!in_.U8(v)) EndsBefore(field);
    return v;
  }
  uint64_t U64(const char* field) {
    const uint8_t* p = nullptr;
    if (!in_.Take(8, p)) EndsBefore(field);
    // Two little-endian halves, the low one first, to match TRecordBytes::U64, which writes the
    // lowest byte first.
    return uint64_t{LoadLE32(p)} | (uint64_t{LoadLE32(p + 4)} << 32);
  }
  uint32_t U32(const char* field) {
    const uint8_t* p = nullptr;
    if (!in_.Take(4, p)) EndsBefore(field);
    return LoadLE32(p);
  }
  // A signed number that must fit 32 bits.
  int32_t Int32(const char* field) {
    // Checked while still 64 bits wide: the cast alone would turn 4294967296 into 0 without a
    // word.
    const int64_t v = SignedVarint(field);
    if (v < INT32_MIN || v > INT32_MAX) Fail("holds " + std::string(field) + " beyond 32 bits");
    return static_cast<int32_t>(v);
  }
  bool Bool(const char* field) {
    const uint8_t v = U8(field);
    if (v > 1) Fail("holds " + std::to_string(v) + " for " + std::string(field) + ", not 0 or 1");
    return v == 1;
  }
  uint64_t Varint(const char* field) {
    uint64_t v = 0;
    if (ReadVarint(in_, v)) return v;
    // ReadVarint returns false for two faults and puts the position back both times, so what is
    // left tells them apart. It gives up by the tenth byte, so with ten or more still there the
    // data cannot have run out.
    if (in_.Remaining() >= 10) Fail("has a number longer than 64 bits for " + std::string(field));
    EndsBefore(field);
  }
  int64_t SignedVarint(const char* field) { return UnZigZag(Varint(field)); }
  // A size, checked against its limit and against what is left before anything is kept.
  std::vector<uint8_t> Sized(const char* field, size_t limit) {
    const uint64_t n = Varint(field);
    // Compared while still 64 bits wide; since the limit is a size_t, the cast below cannot lose
    // bits.
    if (n > limit) Fail("holds " + std::string(field) + " of " + Num(n) + " bytes, more than " + Num(limit));
    const uint8_t* p = nullptr;
    if (!in_.Take(static_cast<size_t>(n), p)) EndsBefore(field);
    return std::vector<uint8_t>(p, p + n);
  }

 private:
  [[noreturn]] void EndsBefore(const char* field) const { Fail("ends before " + std::string(field)); }

  TByteReader in_;
  std::string where_;
};

// Good for one recording: Parse runs once, and the caller then moves Out or Summary away.
// Summary.Ticks is a result and also a working value, being the number that the next tick block
// must begin with.
class TRecordingParser {
 public:
  TRecordingParser(std::span<const uint8_t> bytes, bool keepDetail)
      : in_(bytes.data(), bytes.size()), keep_(keepDetail) {}

  void Parse() {
    ReadFileStart();
    std::vector<uint8_t> header;
    if (!NextBlock(header))
      throw ERecordingError("The recording is cut short before its header ends: it holds no game");
    ReadHeader(header);
    std::vector<uint8_t> plain;
    // Only an End record sets Out.End. The loop therefore leaves with the game's end read, or
    // through the return with Out.End empty, the mark of a recording cut short.
    while (!Out.End) {
      if (!NextBlock(plain)) return;  // the end of the file, or cut short inside a block
      ReadTickBlock(plain);
    }
    // Reached only once the end has been read. Here even trailing zeros are damage, unlike the
    // zero-filled tail that NextBlock accepts before the end.
    if (in_.Remaining() > 0) Damaged("it goes on for " + Num(in_.Remaining()) + " bytes after its end");
  }

  TRecording Out;
  TRecordingSummary Summary;

 private:
  void ReadFileStart() {
    const uint8_t* magic = nullptr;
    if (!in_.Take(kRecordingMagic.size(), magic) ||
        !std::equal(kRecordingMagic.begin(), kRecordingMagic.end(), magic)) {
      // A file shorter than the magic that agrees with it as far as it goes counts as cut short,
      // not as foreign. An empty file agrees too.
      if (in_.Size() < kRecordingMagic.size() &&
          std::equal(in_.Data(), in_.Data() + in_.Size(), kRecordingMagic.begin()))
        throw ERecordingError("The recording is cut short before its header ends: it holds no game");
      throw ERecordingError("This is not a recording of a game: its first bytes are not a recording's");
    }
    uint32_t version = 0;
    if (!in_.U32(version))
      throw ERecordingError("The recording is cut short before its header ends: it holds no game");
    // Only an exact match is read: older versions are refused as newer ones are, and only the
    // message differs.
    if (version != kRecordingVersion) {
      throw ERecordingError("The recording is of format version " + Num(version) +
                            "; this program reads version " + Num(kRecordingVersion) +
                            (version > kRecordingVersion ? " (a newer program made it)" : ""));
    }
  }

  // The next block's plain content; false at the end of the file or where the file is cut
  // off inside a block.
  bool NextBlock(std::vector<uint8_t>& plain) {
    // The frame's own position, kept for messages and because the test for a zero-filled tail has
    // to start at the frame, not after it.
    const size_t at = in_.Position();
    uint32_t size = 0, crc = 0;
    // Fewer than the frame's 8 bytes are left: either the clean end of the file or a cut inside a
    // frame.
    if (!in_.U32(size) || !in_.U32(crc)) return false;
    const std::string where = "the block at byte " + Num(at);
    // A machine that went down while the game wrote can leave the file's end filled with zeros:
    // the recording stops there as it would at a cut.
    if (size == 0 && std::all_of(in_.Data() + at, in_.Data() + in_.Size(), [](uint8_t b) { return b == 0; }))
      return false;
    // A size of 0 comes this far only when some byte from the frame on is not zero, so it cannot
    // be a zero-filled tail.
    if (size == 0 || size > kMaxStoredBlockBytes)
      Damaged(where + " claims " + Num(size) + " bytes (a block holds 1 .. " + Num(kMaxStoredBlockBytes) +
              ")");
    const uint8_t* stored = nullptr;
    // A block that promises more bytes than the file has left is a cut, not damage, and the blocks
    // before it stand.
    if (!in_.Take(size, stored)) return false;
    if (Crc32(stored, size) != crc) Damaged(where + " fails its CRC check");
    // The first four stored bytes are taken as the size of the content. Testing them before
    // DecompressStream runs keeps a small block from asking for a huge amount of memory.
    if (size >= 4 && LoadLE32(stored) > kMaxPlainBlockBytes)
      Damaged(where + " claims " + Num(LoadLE32(stored)) + " bytes of content, more than " +
              Num(kMaxPlainBlockBytes));
    TMemoryStream stream(std::vector<uint8_t>(stored, stored + size));
    try {
      DecompressStream(stream);
    } catch (const EStreamError& e) {
      Damaged(where + " does not decompress: " + e.what());
    }
    // Set only when the whole block is good. ReadTickBlock takes where_ for its messages, so the
    // two must change together.
    plain = stream.Bytes();
    where_ = where;
    return true;
  }

  // The fields carry no tags: their order and widths must stay those the TRecordingEncoder
  // constructor writes, and a change belongs in both places.
  void ReadHeader(const std::vector<uint8_t>& plain) {
    TBlockReader r(plain, "its header");
    TRecordingHeader& h = Out.Header;
    const uint8_t difficulty = r.U8("the difficulty");
    if (difficulty > static_cast<uint8_t>(TDifficulty::Hard))
      r.Fail("names difficulty " + Num(difficulty) + ", not 0 .. 2");
    h.Difficulty = static_cast<TDifficulty>(difficulty);
    h.Seed = r.U64("the seed");
    h.StartedAt = static_cast<int64_t>(r.U64("the starting time"));
    const std::vector<uint8_t> version = r.Sized("the program's version", kMaxProgramVersionBytes);
    h.ProgramVersion.assign(version.begin(), version.end());
    h.StartingWorld = r.Sized("the starting world", kMaxWorldBytes);
    h.StartClock = r.U32("the clock the map was made at");
    ReadCarriedState(r, h.Carried);
    // The header has to be used up to its last byte; leftovers mean that the fields were read out
    // of step with how they were written.
    if (!r.AtEnd()) r.Fail("goes on for " + Num(r.Remaining()) + " bytes after the world's carried state");
    // Decoded for a summary too, since the map's side and the number of enemies are found only
    // inside the world.
    const TSavedGame start = CheckWorld(h.StartingWorld, "its starting world");
    Summary.MapSide = start.MapWidth;
    Summary.Enemies = static_cast<int32_t>(start.Enemies.size());
    Summary.Difficulty = h.Difficulty;
    Summary.Seed = h.Seed;
    Summary.StartedAt = h.StartedAt;
    Summary.ProgramVersion = h.ProgramVersion;
    // Dropped only now, after CheckWorld has used it; a summary has no need of the bytes.
    if (!keep_) h.StartingWorld.clear();
  }

  static void ReadCarriedState(TBlockReader& r, TCarriedState& c) {
    c.ClickRefused = r.Bool("the last click's refusal");
    c.ClickX = r.Int32("the last click's x");
    c.ClickY = r.Int32("the last click's y");
    c.ClickTick = r.U32("the last click's clock");
    // The 64 bits are the double's own representation, so the speed comes back exactly, with no
    // rounding.
    c.PlayerSpeed = BitCast<double>(r.U64("the player's speed"));
    c.PlayerAnimInterval = r.Int32("the player's animation interval");
    c.PlayerWalkAngle = r.Int32("the player's walking angle");
    c.PlayerAimAngle = r.Int32("the player's aim");
    c.MouseX = r.Int32("the pointer's x");
    c.MouseY = r.Int32("the pointer's y");
    c.ViewRect.Left = r.Int32("the view's left");
    c.ViewRect.Top = r.Int32("the view's top");
    c.ViewRect.Right = r.Int32("the view's right");
    c.ViewRect.Bottom = r.Int32("the view's bottom");
    const uint64_t slots = r.Varint("the enemy slots' count");
    // Tested before the loop, which indexes by it. Slots past the count keep the values that c
    // came with.
    if (slots > c.FireTick.size()) r.Fail("carries " + Num(slots) + " enemy slots, more than " + Num(c.FireTick.size()));
    for (size_t i = 0; i < slots; ++i) {
      c.FireTick[i] = r.U32("an enemy's last shot");
      c.HasFired[i] = r.Bool("whether an enemy fired");
    }
    if (const std::string problem = CarriedStateProblem(c); !problem.empty())
      r.Fail("carries a world no game could have: " + problem);
  }

  void ReadTickBlock(const std::vector<uint8_t>& plain) {
    TBlockReader r(plain, where_);
    const uint64_t first = r.Varint("its first tick");
    // A block must begin at the number of ticks read so far: after two blocks of 50 ticks, the
    // next has to say 100. This finds a lost or swapped block of ticks even though each block's
    // CRC holds.
    if (first != Summary.Ticks) {
      r.Fail("begins at tick " + Num(first) + " where tick " + Num(Summary.Ticks) +
             " is due: a block is missing or out of place");
    }
    // Clock and point start from zero in each block, as in TRecordingEncoder::StartBlock, so a
    // block decodes without the one before it. The first tick's step is thus its whole clock.
    uint32_t clock = 0;
    TPoint point{};
    while (!r.AtEnd()) {
      // Catches records behind the end within the same block; Parse catches bytes that follow the
      // block.
      if (Out.End) r.Fail("goes on after the end of the game");
      const uint8_t kind = r.U8("a record's kind");
      switch (static_cast<TRecordKind>(kind)) {
        case TRecordKind::Tick:
          ReadTick(r, clock, point);
          break;
        case TRecordKind::QuickSave:
          ReadEvent(r, TRecordingEventKind::QuickSave);
          break;
        case TRecordKind::QuickLoad:
          ReadEvent(r, TRecordingEventKind::QuickLoad);
          break;
        case TRecordKind::Checkpoint:
          ReadCheckpoint(r);
          break;
        case TRecordKind::End:
          ReadEnd(r);
          break;
        default:
          r.Fail("holds a record of unknown kind " + Num(kind));
      }
    }
  }

  void ReadTick(TBlockReader& r, uint32_t& clock, TPoint& point) {
    if (Summary.Ticks >= kMaxRecordedTicks)
      r.Fail("holds more than " + Num(kMaxRecordedTicks) + " ticks in all");
    const int64_t clockStep = r.SignedVarint("a tick's clock");
    if (clockStep < INT32_MIN || clockStep > INT32_MAX)
      r.Fail("has a tick whose clock moves by " + std::to_string(clockStep));
    // The unsigned sum wraps as the encoder's difference does: 4294967290 and a step of 10 give 4.
    // A negative step moves the clock back in the same way.
    clock += static_cast<uint32_t>(clockStep);
    const uint64_t count = r.Varint("a tick's action count");
    if (count > kMaxActionsPerTick)
      r.Fail("has a tick with " + Num(count) + " actions (a tick holds at most " + Num(kMaxActionsPerTick) +
             ")");
    // Every action takes a byte at least.
    if (count > r.Remaining()) r.Fail("ends before an action of a tick of " + Num(count));
    if (Summary.Actions + count > kMaxRecordedActions)
      r.Fail("holds more than " + Num(kMaxRecordedActions) + " actions in all");
    // The last value is where the tick's actions begin in the flat Out.Actions, so the tick must
    // be added before them. With 5 actions read so far, a tick of 2 notes 5 and owns entries 5 and
    // 6.
    if (keep_) Out.Ticks.push_back(TRecordedTick{clock, static_cast<uint32_t>(count), Out.Actions.size()});
    for (uint64_t i = 0; i < count; ++i) {
      // Starts afresh from the tick's clock for each action, so clock steps do not add up from one
      // action to the next. The point does run on, through the whole block.
      uint32_t actionClock = clock;
      const TAction action = ReadAction(r, point, actionClock);
      if (keep_) {
        Out.Actions.push_back(action);
        Out.ActionClocks.push_back(actionClock);
      }
    }
    // Counted after its actions, so that an event following the tick finds its index as
    // Summary.Ticks - 1.
    ++Summary.Ticks;
    Summary.Actions += count;
  }

  TAction ReadAction(TBlockReader& r, TPoint& point, uint32_t& clock) {
    const uint8_t byte = r.U8("an action");
    // The top two bits are flags and the low six the kind: 0x83 is kind 3 with a point and no
    // clock.
    const uint8_t kind = byte & ~(kActionHasPoint | kActionHasClock);
    if (kind > static_cast<uint8_t>(TActionKind::Options))
      r.Fail("has an action of unknown kind " + Num(kind));
    TAction a{static_cast<TActionKind>(kind), TPoint{}};
    if (byte & kActionHasPoint) {
      const int32_t x = Coordinate(r, point.X, "an action's x");
      const int32_t y = Coordinate(r, point.Y, "an action's y");
      // Both steps count from the old point, so it is replaced only after both are read. An action
      // without a point has At 0, 0 and leaves the running point alone.
      point = a.At = TPoint{x, y};
    }
    if (byte & kActionHasClock) {
      const int64_t step = r.SignedVarint("an action's clock");
      if (step < INT32_MIN || step > INT32_MAX) r.Fail("has an action whose clock lies " + std::to_string(step) + " ms from its tick's");
      clock += static_cast<uint32_t>(step);
    }
    return a;
  }

  // A point's coordinate from the last one and the step stored.
  static int32_t Coordinate(TBlockReader& r, int32_t last, const char* field) {
    // Crossing from one edge to the other takes up to 2 * kMaxPointCoordinate, hence the wider
    // bound on the step. The && order matters: last + step is worked out only once the step itself
    // has passed.
    const int64_t step = r.SignedVarint(field);
    // Checked before it is added, so that no step can overflow.
    const bool inside = step >= -2 * kMaxPointCoordinate && step <= 2 * kMaxPointCoordinate &&
                        last + step >= -kMaxPointCoordinate && last + step <= kMaxPointCoordinate;
    if (!inside) r.Fail("has an action with " + std::string(field) + " far outside the picture");
    return static_cast<int32_t>(last + step);
  }

  void ReadEvent(TBlockReader& r, TRecordingEventKind kind) {
    const bool load = kind == TRecordingEventKind::QuickLoad;
    // An event belongs to the tick read last; with none read, Summary.Ticks - 1 below would wrap
    // to a huge number.
    if (Summary.Ticks == 0)
      r.Fail(std::string("has a quick ") + (load ? "load" : "save") + " before the first tick");
    TRecordingEvent event{kind, Summary.Ticks - 1, {}};
    if (load) {
      event.World = r.Sized("a loaded world", kMaxWorldBytes);
      worldBytes_ += event.World.size();
      if (worldBytes_ > kMaxRecordedWorldBytes)
        r.Fail("holds more than " + Num(kMaxRecordedWorldBytes) + " bytes of loaded worlds in all");
      // Called for its checks alone; the decoded game is thrown away and the event keeps the
      // stored bytes.
      CheckWorld(event.World, "the world loaded in tick " + Num(event.Tick));
      ++Summary.QuickLoads;
    } else {
      ++Summary.QuickSaves;
    }
    if (keep_) Out.Events.push_back(std::move(event));
  }

  void ReadCheckpoint(TBlockReader& r) {
    THashCheckpoint c;
    c.Tick = r.Varint("a checkpoint's tick");
    c.Hash = r.U64("a checkpoint's hash");
    // A checkpoint's tick is a count of ticks done, so it may equal Summary.Ticks, and 0 is valid
    // before the first tick. With 5 ticks read and the last checkpoint at 3, the values 3 to 5
    // pass.
    if (c.Tick > Summary.Ticks || c.Tick < lastCheckpoint_) {
      r.Fail("has a checkpoint at tick " + Num(c.Tick) + " after tick " + Num(Summary.Ticks) +
             " (checkpoints come in order, after their tick)");
    }
    lastCheckpoint_ = c.Tick;
    ++Summary.Checkpoints;
    if (keep_) Out.Checkpoints.push_back(c);
  }

  void ReadEnd(TBlockReader& r) {
    const uint8_t end = r.U8("the game's end");
    if (end > static_cast<uint8_t>(TGameEnd::ProgramClosed))
      r.Fail("ends the game in an unknown way " + Num(end));
    TGameStats& s = Summary.Stats;
    s.PlayTicks = r.Varint("the ticks played");
    s.Kills = r.Varint("the enemies killed");
    s.HitsTaken = r.Varint("the hits taken");
    s.ShotsFired = r.Varint("the shots fired");
    s.ShotsHit = r.Varint("the shots that hit");
    if (s.PlayTicks > Summary.Ticks) r.Fail("counts " + Num(s.PlayTicks) + " ticks played of " + Num(Summary.Ticks));
    if (s.ShotsHit > s.ShotsFired) r.Fail("counts more shots that hit than were fired");
    Out.Stats = s;
    // Set after the statistics have passed their checks, because a filled Out.End is what stops
    // ReadTickBlock and Parse.
    Out.End = Summary.End = static_cast<TGameEnd>(end);
  }

  TByteReader in_;
  bool keep_;
  std::string where_;
  // Runs over the whole recording, not one block, so many worlds that are each within the limit
  // still meet a common bound.
  uint64_t worldBytes_ = 0;
  uint64_t lastCheckpoint_ = 0;
};

}  // namespace

TRecording ReadRecording(std::span<const uint8_t> bytes) {
  // Out is a member of parser, so without std::move the return below would copy the whole
  // recording.
  TRecordingParser parser(bytes, true);
  parser.Parse();
  return std::move(parser.Out);
}

TRecordingSummary ReadRecordingSummary(std::span<const uint8_t> bytes) {
  TRecordingParser parser(bytes, false);
  parser.Parse();
  return std::move(parser.Summary);
}
