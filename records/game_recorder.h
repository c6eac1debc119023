// Records the game being played. The shell tells it of the new map, of each action the game
// scene takes, each tick, each quick save and load, and of the game's end; it writes them as
// they come (records/recording_writer.h) to a file of its own in the recordings' folder, and
// when a game ends it lets the oldest recordings go. A recording that cannot be written stops
// with its problem told once; the game never notices.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "records/recording.h"

class TRecordingWriter;

// How many finished recordings the folder keeps (those the player kept are not counted).
inline constexpr size_t kRecordingsKept = 100;
inline constexpr const char* kRecordingExtension = ".vxr";

class TGameRecorder {
 public:
  TGameRecorder();
  ~TGameRecorder();
  TGameRecorder(const TGameRecorder&) = delete;
  TGameRecorder& operator=(const TGameRecorder&) = delete;

  // Where recordings go (empty: none are made), and what the header names as their maker.
  void SetFolder(std::string folder) { folder_ = std::move(folder); }
  const std::string& Folder() const { return folder_; }
  void SetProgramVersion(std::string version) { programVersion_ = std::move(version); }
  // Hears each problem that stops a recording (a full disk, a folder gone).
  std::function<void(const std::string&)> OnProblem;

  // A new map has just been made from `seed` at `clock`: `carried` is what it kept of the world
  // before, `totals` the game's counts so far, which the recording's tally starts from.
  void Begin(const TCarriedState& carried, uint64_t seed, uint32_t clock, TDifficulty difficulty,
             const TWorld& world, const TGameStats& totals, int64_t startedAt);
  // What the game scene takes, as it takes it.
  void Action(const TAction& action, uint32_t clock);
  void QuickSaved();
  void QuickLoaded(std::vector<uint8_t> fileBytes);
  // A tick of the game has run at `clock`, leaving `world`.
  void Tick(uint32_t clock, const TWorld& world);
  // The game is over for this recording: won or lost as the world says, else `otherwise`.
  void End(const TWorld& world, TGameEnd otherwise, const TGameStats& totals);
  // The program ends through an error: what is recorded stays as a recording cut short. Its
  // file, or empty when nothing was being recorded.
  std::string Abandon();

  bool Recording() const;
  // The file of the recording being made, or of the last one finished.
  const std::string& LastPath() const { return lastPath_; }

 private:
  void Fail(const std::string& problem);
  template <class Write>
  void Guarded(Write write);
  void LetOldestGo();

  std::string folder_;
  std::string programVersion_;
  std::unique_ptr<TRecordingWriter> writer_;
  std::string lastPath_;
  std::vector<TAction> actions_;
  std::vector<uint32_t> actionClocks_;
  std::vector<std::vector<uint8_t>> loads_;
  uint32_t saves_ = 0;
  uint64_t ticks_ = 0;
  uint64_t playTicks_ = 0;
  bool over_ = false;  // won or lost seen
  TGameStats startTotals_;
};

// Whether an action of the game scene changes its world, and so goes into a recording (the
// pause and the way back to the menu are the shell's business).
bool RecordedAction(TActionKind kind);

// The file name a recording begun at `startedAt` (UTC seconds) gets: its local date and time.
std::string RecordingFileName(int64_t startedAt);

// The recordings in the folder that the oldest-first rule may let go: finished ones and those
// cut short, oldest first (their names are their times).
std::vector<std::string> RecordingsOldestFirst(const std::string& folder);
