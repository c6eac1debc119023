// A recorded game as the reader hands it over and the writer is given it piece by piece.
//
// The file, byte by byte (integers little-endian; "varint" is an unsigned LEB128 of at most
// ten bytes, "signed varint" one of the zigzag form 0, -1, 1, -2 ... as 0, 1, 2, 3 ...):
//
//   8 bytes   the magic "VXREC" 0D 0A 1A (a text-mode copy or a typed file breaks it)
//   u32       the format version, kRecordingVersion; nothing after it is read in any other
//   blocks    one after the other to the end of the file, each
//               u32  n, the size of its stored part (1 .. kMaxStoredBlockBytes)
//               u32  the CRC-32 of the stored part
//               n    the stored part: the platform's compressed container (u32 plain size,
//                    then one zlib stream), at most kMaxPlainBlockBytes plain
//
// Each block can be read on its own. The first block is the header:
//   u8 difficulty (TDifficulty), u64 the seed the map's generator took, i64 the UTC seconds
//   the game began, varint size + the program's version (UTF-8), varint size + the starting
//   world as the quick save writes it, u32 the clock the map was made at, then what the world
//   carried into the new map from the game before it (TCarriedState): u8 ClickRefused, signed
//   varints ClickX, ClickY, u32 ClickTick, u64 the player's speed (IEEE bits), signed varints
//   his AnimInterval, WalkAngle, PlayerAimAngle, MouseX, MouseY and the ViewRect's Left, Top,
//   Right, Bottom, then varint n (at most kMaxEnemies) and n enemy slots' last shots, each u32
//   FireTick and u8 HasFired (the slots after them never fired).
// Every later block begins with a varint, the number of its first tick (ticks are counted
// from 0 over the whole recording, so a lost or repeated block shows), then records to its
// end, each a kind byte and its fields:
//   1 tick        signed varint: its clock minus the previous tick's in the block (the first
//                 tick of a block: minus 0), as a signed 32-bit step, so the clock may wrap;
//                 varint: the action count (at most kMaxActionsPerTick); then each
//                 action: a byte, its kind, plus 0x80 when a point follows and 0x40 when a
//                 clock follows; the point as two signed varints, x and y minus the previous
//                 point's in the block (the first: minus 0, 0); the clock as a signed varint,
//                 the clock the action came at minus the tick's (a 32-bit step). Actions
//                 without a point have (0, 0); without a clock, they came at the tick's.
//   2 quick save  (made by an action of the last tick written)
//   3 quick load  varint size + the world it loaded, as the quick save's file holds it: the
//                 next QuickLoad action of the last tick written that loaded anything (one
//                 that found no file or a damaged one has no record)
//   4 checkpoint  varint: the ticks played when it was taken; u64: WorldHash of the world then
//   5 end         u8 TGameEnd, then varints: the ticks played until the game was won or lost
//                 (all of them when it was not), enemies killed, hits taken, shots fired,
//                 shots that hit (TGameStats). Nothing may follow it, in its block or after.
//
// A writer stores a block about every second of play, so a crash or a kill loses at most
// the last second; a file whose blocks stop without an end is a recording cut short, read
// up to its last whole block (zeros to the end of the file where a block should start, as a
// machine going down can leave, count as the cut).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/difficulty.h"
#include "game/world.h"
#include "gui/action.h"

struct ERecordingError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

inline constexpr uint32_t kRecordingVersion = 1;
// A tick is 1/150 s of play; a checkpoint every 3 s of it, a block every second.
inline constexpr uint64_t kTicksPerSecond = 150;
inline constexpr uint64_t kTicksPerCheckpoint = 450;
inline constexpr uint64_t kTicksPerBlock = 150;

// What a reader accepts, and a writer therefore never writes: beyond these a file is not one
// the game made, and refusing it keeps the memory a hostile file costs bounded.
inline constexpr uint32_t kMaxStoredBlockBytes = 2u << 20;
inline constexpr uint32_t kMaxPlainBlockBytes = 1u << 20;
inline constexpr uint32_t kMaxActionsPerTick = 1024;
inline constexpr int32_t kMaxPointCoordinate = 32767;  // either way from the picture's corner
inline constexpr size_t kMaxProgramVersionBytes = 256;
inline constexpr size_t kMaxWorldBytes = 256u << 10;
inline constexpr uint64_t kMaxRecordedTicks = kTicksPerSecond * 60 * 60 * 12;  // twelve hours
inline constexpr uint64_t kMaxRecordedActions = 8u << 20;
inline constexpr uint64_t kMaxRecordedWorldBytes = 64u << 20;  // all quick loads together

// How the game ended.
enum class TGameEnd : uint8_t { Won, Lost, LeftToMenu, ProgramClosed };

// What a new map keeps of the world before it: the last click, the player's speed, animation
// interval and angles, the pointer, the view, and every enemy slot's last shot. A recording
// holds it so that a game begun after others is made again to the bit.
struct TCarriedState {
  bool ClickRefused = false;
  int32_t ClickX = 0, ClickY = 0;
  uint32_t ClickTick = 0;
  double PlayerSpeed = 0;
  int32_t PlayerAnimInterval = 0;
  int32_t PlayerWalkAngle = 0;
  int32_t PlayerAimAngle = 0;
  int32_t MouseX = 0, MouseY = 0;
  TRect ViewRect{};
  std::array<uint32_t, kMaxEnemies> FireTick{};
  std::array<bool, kMaxEnemies> HasFired{};
  friend bool operator==(const TCarriedState&, const TCarriedState&) = default;
};

// How an end reads: a word for a list's column, and words for a sentence ("cut short" for none).
struct TGameEndWords {
  const char* Short;  // "won", "left"
  const char* Long;   // "won", "left to the menu"
};
inline TGameEndWords GameEndWords(std::optional<TGameEnd> end) {
  if (!end) return {"cut short", "cut short (the game was not finished)"};
  switch (*end) {
    case TGameEnd::Won:
      return {"won", "won"};
    case TGameEnd::Lost:
      return {"lost", "lost"};
    case TGameEnd::LeftToMenu:
      return {"left", "left to the menu"};
    case TGameEnd::ProgramClosed:
      return {"closed", "the program closed"};
  }
  return {"?", "unknown"};
}

struct TRecordingHeader {
  TDifficulty Difficulty = TDifficulty::Normal;
  uint64_t Seed = 0;      // as RandSeed took it for the map
  int64_t StartedAt = 0;  // UTC seconds since 1970
  std::string ProgramVersion;
  std::vector<uint8_t> StartingWorld;  // SavedGameFileBytes of the world the first tick saw
  uint32_t StartClock = 0;             // the clock the map was made at
  TCarriedState Carried;
  friend bool operator==(const TRecordingHeader&, const TRecordingHeader&) = default;
};

// What the game came to, counted as it was played.
struct TGameStats {
  uint64_t PlayTicks = 0;  // until it was won or lost; every tick when it was neither
  uint64_t Kills = 0;
  uint64_t HitsTaken = 0;
  uint64_t ShotsFired = 0;
  uint64_t ShotsHit = 0;
  friend bool operator==(const TGameStats&, const TGameStats&) = default;
};

// One tick: the clock the game read, and the actions it took before it,
// Actions[FirstAction ..+ ActionCount), each at the clock ActionClocks holds beside it.
struct TRecordedTick {
  uint32_t Clock = 0;
  uint32_t ActionCount = 0;
  uint64_t FirstAction = 0;
  friend bool operator==(const TRecordedTick&, const TRecordedTick&) = default;
};

enum class TRecordingEventKind : uint8_t { QuickSave, QuickLoad };

struct TRecordingEvent {
  TRecordingEventKind Kind = TRecordingEventKind::QuickSave;
  uint64_t Tick = 0;           // the tick it happened in
  std::vector<uint8_t> World;  // a quick load's world, as the quick save's file held it
  friend bool operator==(const TRecordingEvent&, const TRecordingEvent&) = default;
};

struct THashCheckpoint {
  uint64_t Tick = 0;  // the ticks played when the hash was taken (0: the starting world)
  uint64_t Hash = 0;  // WorldHash
  friend bool operator==(const THashCheckpoint&, const THashCheckpoint&) = default;
};

struct TRecording {
  TRecordingHeader Header;
  std::vector<TRecordedTick> Ticks;
  std::vector<TAction> Actions;          // of all ticks, in order
  std::vector<uint32_t> ActionClocks;    // the clock each came at
  std::vector<TRecordingEvent> Events;
  std::vector<THashCheckpoint> Checkpoints;
  std::optional<TGameEnd> End;  // none: the recording was cut short (a crash, a kill)
  TGameStats Stats;             // with an end

  bool CutShort() const { return !End.has_value(); }
  std::span<const TAction> ActionsOf(const TRecordedTick& tick) const {
    return std::span<const TAction>(Actions).subspan(tick.FirstAction, tick.ActionCount);
  }
  std::span<const uint32_t> ActionClocksOf(const TRecordedTick& tick) const {
    return std::span<const uint32_t>(ActionClocks).subspan(tick.FirstAction, tick.ActionCount);
  }
  friend bool operator==(const TRecording&, const TRecording&) = default;
};

// What a list of recordings shows of each, without the ticks' actions or the worlds.
struct TRecordingSummary {
  TDifficulty Difficulty = TDifficulty::Normal;
  uint64_t Seed = 0;
  int64_t StartedAt = 0;
  std::string ProgramVersion;
  std::optional<TGameEnd> End;
  uint64_t Ticks = 0;
  uint64_t Actions = 0;
  uint64_t QuickSaves = 0;
  uint64_t QuickLoads = 0;
  uint64_t Checkpoints = 0;
  TGameStats Stats;         // with an end
  int32_t MapSide = 0;      // of the starting world
  int32_t Enemies = 0;      // it began with

  bool CutShort() const { return !End.has_value(); }
  // Seconds of play: the game's ticks, a pause not counted.
  double PlaySeconds() const { return static_cast<double>(End ? Stats.PlayTicks : Ticks) / kTicksPerSecond; }
};
