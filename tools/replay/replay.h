// Golden replays: a seed, a starting world and a script of input events by frame, run headless
// through the real main form with recorded time, hashed at checkpoints. The hashes pin the
// game's behaviour bit for bit; a readable snapshot of the world at each checkpoint says what
// changed when a hash no longer matches.
//
// The replay file, one directive a line, '#' starting a comment:
//   seed N                  the generator's seed before the world is made
//   start new               a freshly generated world (the default)
//   start save FILE         the quick save FILE (relative to the replay) loaded with F3
//   clock US [US ...]       each frame's duration in microseconds, cycled (default 6667: one
//                           game tick a frame at the timer's 150 per second)
//   ticks N                 the millisecond tick count when the replay starts (default 1000000;
//                           4294967295 is the last count before it wraps to 0)
//   checkpoint N            a checkpoint every N frames (and at the last frame)
//   end N                   the number of frames
//   at F EVENT              an input event before frame F
//   every N from A to B EVENT   the event before frames A, A+N, ... up to B
// Events: move X Y | left X Y | right X Y (a press and release there) | key NAME, NAME being
// F2, F3, P, R, Escape, or a virtual-key code | pad EVENT, the gamepad as the form hears it:
//   pad left X Y | pad right X Y   one stick's axes as the controller reports them (-32768 to
//                                  32767, right and down positive); the form is told both sticks
//   pad button NAME                a button pressed, NAME as TPadButton spells it (A, Start,
//                                  RightShoulder, ...); a trigger's pull past half way is the
//                                  press of LeftTrigger or RightTrigger
//   pad removed                    the controller pulled out: the form hears its sticks let go,
//                                  then the removal. A controller plugged in needs no word: its
//                                  next event is the first the form hears of it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "gui/scene.h"
#include "platform/gamepad.h"

class TAGFImage;
class TGameScene;
struct TWorld;

struct TReplayEvent {
  enum TKind { Move, Left, Right, KeyPress, PadLeft, PadRight, PadButton, PadRemoved };
  int64_t Frame = 0;
  TKind Kind = Move;
  int32_t X = 0, Y = 0;  // the point, or a stick's raw axes
  uint16_t Key = 0;
  TPadButton Button = TPadButton::A;
};

struct TReplay {
  uint64_t Seed = 1;
  std::string SaveFile;  // empty: a new world
  std::vector<uint32_t> FrameMicros{6667};
  uint32_t StartTicks = 1000000;
  int64_t Checkpoint = 1000;
  int64_t End = 1000;
  std::vector<TReplayEvent> Events;  // in frame order, ties in file order
};

// Throws std::runtime_error naming the line for anything it does not understand.
TReplay ParseReplay(const std::string& text, const std::string& folder);

struct TCheckpoint {
  int64_t Frame = 0;
  int64_t Ticks = 0;
  uint64_t World = 0;
  uint64_t Picture = 0;
  std::string Snapshot;  // the text the world hash is taken of
  // The snapshot with every tick stamp taken relative to the replay's starting tick count, so
  // that runs from different counts can be compared (see WorldSnapshotText).
  std::string RelativeSnapshot;
  std::vector<uint8_t> Pixels;  // the 800 x 600 picture, RGBA, top row first
};

// Runs the replay with the game's data from programFolder (which holds img/). Quick saves go
// to a temporary folder of the replay's own. Calls back at each checkpoint.
// A director, when given, adds events of its own before each frame, after the script's (the
// authoring aid that plays a replay's first draft; its events are then written into the file).
using TReplayDirector =
    std::function<std::vector<TReplayEvent>(int64_t frame, TSceneId scene, const TWorld& world)>;
// Given, the game's sounds are mixed offline all along (from snd/ beside img/), to show that
// play is the same with sound on; what was mixed is counted here.
struct TReplaySound {
  int64_t Micros = 0;
  int64_t Frames = 0;  // stereo sample frames mixed
  int Peak = 0;        // the loudest sample
};
// Given recordTo, the game records every game it plays into that folder as a player's would,
// the first one (made by the replay itself rather than NEW GAME) included when it is new.
void RunReplay(const TReplay& replay, const std::string& programFolder,
               const std::function<void(const TCheckpoint&)>& onCheckpoint,
               const TReplayDirector& director = nullptr, TReplaySound* sound = nullptr,
               const std::string& recordTo = "");

// The event as a replay line: "at F left X Y".
std::string EventLine(const TReplayEvent& e);

// "frame F ticks T world HASH picture HASH"
std::string CheckpointLine(const TCheckpoint& c);

// Every world variable, every list item up to its count, the generator's state, the scene and
// the sorted draw list, one line per variable or item.
// Given a tick origin, each tick stamp is written as the milliseconds from the origin to it
// (negative before), and a stamp the game can no longer read as "none": an enemy's FireTick
// before its first shot, the ClickTick once the refused-click marker is gone.
std::string WorldSnapshotText(TSceneId scene, const TGameScene& game, TAGFImage* const* gui,
                              std::optional<uint32_t> tickOrigin = std::nullopt);

// The snapshot file: each checkpoint's snapshot under a "== frame F" heading.
std::string SnapshotBlock(const TCheckpoint& c);

// Compares a run's checkpoint lines with the expected ones. Empty when they agree; otherwise
// the first checkpoint that differs and, from the expected snapshots, the variables that differ.
// At the frames in worldOnly only the world is compared: their pictures hold text in a face the
// system supplies, which is another font on another system.
std::string CompareWithExpected(const std::vector<TCheckpoint>& actual, const std::string& expectedLines,
                                const std::string& expectedSnapshots, const std::set<int64_t>& worldOnly = {});

// Compares a run with another of the same replay from a different tick count, checkpoint by
// checkpoint: the same ticks run, the same picture and the same world once its stamps are taken
// relative to each run's start. Empty when they agree; otherwise the first checkpoint that
// differs and the variables that differ.
std::string CompareRelativeToStart(const std::vector<TCheckpoint>& reference, const std::vector<TCheckpoint>& other);

uint64_t Fnv1a64(const void* data, size_t size);
