/*
 * Records one game at a time. Begin opens a writer with the starting state; Action, QuickSaved and
 * QuickLoaded queue what happens between ticks; Tick writes the queue out and advances the
 * counters; End or Abandon lets the writer go. While nothing is being recorded, the calls after
 * Begin do nothing, so callers need no check of their own. A standard exception while Begin, Tick
 * or End writes stops the recording and is reported through OnProblem, not passed to the caller.
 */
#include "records/game_recorder.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "game/tick.h"
#include "game/world_hash.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "records/recording_writer.h"
#include "saves/saved_game.h"

namespace {

// The size is compared first because the unsigned subtraction would wrap for a shorter s.
bool EndsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// The totals run on across games, so 120 kills now against 100 at the start give this game 20. End
// fills in the play time itself.
TGameStats Difference(const TGameStats& now, const TGameStats& start) {
  return TGameStats{0, now.Kills - start.Kills, now.HitsTaken - start.HitsTaken, now.ShotsFired - start.ShotsFired,
                    now.ShotsHit - start.ShotsHit};
}

}  // namespace

// TGameRecorder::Action drops any kind not listed here, so a new kind stays out of recordings
// until it is added.
bool RecordedAction(TActionKind kind) {
  switch (kind) {
    case TActionKind::Aim:
    case TActionKind::WalkTo:
    case TActionKind::Fire:
    case TActionKind::QuickSave:
    case TActionKind::QuickLoad:
    case TActionKind::OutlineView:
      return true;
    default:
      return false;
  }
}

std::string RecordingFileName(int64_t startedAt) {
  std::tm parts{};
  if (!LocalTime(static_cast<std::time_t>(startedAt), &parts)) return "recording" + std::string(kRecordingExtension);
  char name[64];
  // Zero padding and the order from year down to second make sorting by name sort by time, which
  // RecordingsOldestFirst relies on.
  std::snprintf(name, sizeof name, "%04d-%02d-%02d_%02d-%02d-%02d%s", parts.tm_year + 1900, parts.tm_mon + 1,
                parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec, kRecordingExtension);
  return name;
}

std::vector<std::string> RecordingsOldestFirst(const std::string& folder) {
  std::vector<std::string> names;
  for (std::string& name : FolderNames(folder)) {
    if (EndsWith(name, kRecordingExtension) || EndsWith(name, std::string(kRecordingExtension) + ".part"))
      names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end());
  return names;
}

TGameRecorder::TGameRecorder() = default;
TGameRecorder::~TGameRecorder() = default;

bool TGameRecorder::Recording() const {
  return writer_ != nullptr && writer_->Recording();
}

void TGameRecorder::Fail(const std::string& problem) {
  // The writer keeps what it stored as a recording cut short.
  writer_.reset();
  // The writer is already gone here, so a handler that asks Recording() gets false.
  if (OnProblem) OnProblem("The game is no longer recorded: " + problem);
}

template <class Write>
void TGameRecorder::Guarded(Write write) {
  if (!Recording()) return;
  try {
    write();
  } catch (const std::exception& e) {
    Fail(e.what());
  }
}

void TGameRecorder::Begin(const TCarriedState& carried, uint64_t seed, uint32_t clock, TDifficulty difficulty,
                          const TWorld& world, const TGameStats& totals, int64_t startedAt) {
  // A recording still open is dropped without an End, and its queues and counters are cleared even
  // when no folder is set.
  writer_.reset();
  actions_.clear();
  actionClocks_.clear();
  loads_.clear();
  saves_ = 0;
  ticks_ = 0;
  playTicks_ = 0;
  over_ = false;
  startTotals_ = totals;
  if (folder_.empty()) return;
  try {
    TRecordingHeader header{difficulty, seed, startedAt, programVersion_, SavedGameFileBytes(world), clock, carried};
    // Two games begun within a second get names of their own.
    const std::string base = RecordingFileName(startedAt);
    std::string path = folder_ + base;
    // Tries the plain name, then -2, -3 and so on, until neither the file nor its part file
    // exists.
    for (int n = 2; FileExists(path) || FileExists(TRecordingWriter::PartPath(path)); ++n)
      path = folder_ + base.substr(0, base.size() - std::string(kRecordingExtension).size()) + "-" +
             std::to_string(n) + kRecordingExtension;
    writer_ = std::make_unique<TRecordingWriter>();
    writer_->Begin(path, header);
    lastPath_ = path;
    writer_->Checkpoint(0, WorldHash(world));
  } catch (const std::exception& e) {
    Fail(e.what());
  }
}

void TGameRecorder::Action(const TAction& action, uint32_t clock) {
  if (!Recording() || !RecordedAction(action.Kind)) return;
  // Both vectors share one index per action, so they must grow and be cleared together.
  actions_.push_back(action);
  actionClocks_.push_back(clock);
}

void TGameRecorder::QuickSaved() {
  if (Recording()) ++saves_;
}

void TGameRecorder::QuickLoaded(std::vector<uint8_t> fileBytes) {
  if (Recording()) loads_.push_back(std::move(fileBytes));
}

void TGameRecorder::Tick(uint32_t clock, const TWorld& world) {
  Guarded([&] {
    writer_->Tick(clock, actions_, actionClocks_);
    actions_.clear();
    actionClocks_.clear();
    // Within a tick, saves are written before loads, whichever came first.
    for (; saves_ > 0; --saves_) writer_->QuickSave();
    for (const std::vector<uint8_t>& load : loads_) writer_->QuickLoad(load);
    loads_.clear();
    ++ticks_;
    // Play time runs until the game is first won or lost, the tick that decided it included; a
    // load that restarts the game runs it on.
    if (!over_) playTicks_ = ticks_;
    over_ = !GameRunning(world);
    if (ticks_ % kTicksPerCheckpoint == 0) writer_->Checkpoint(ticks_, WorldHash(world));
  });
}

void TGameRecorder::End(const TWorld& world, TGameEnd otherwise, const TGameStats& totals) {
  Guarded([&] {
    TGameEnd end = otherwise;
    if (world.GameLost)
      end = TGameEnd::Lost;
    else if (world.GameWon)
      end = TGameEnd::Won;
    // A loss or win in the world overrides the caller's reason, and a loss is tested first.
    TGameStats stats = Difference(totals, startTotals_);
    stats.PlayTicks = over_ ? playTicks_ : ticks_;
    // On a multiple of the interval, Tick has already written this checkpoint, or Begin has for
    // tick 0.
    if (ticks_ % kTicksPerCheckpoint != 0) writer_->Checkpoint(ticks_, WorldHash(world));
    writer_->End(end, stats);
    writer_.reset();
    LetOldestGo();
  });
}

std::string TGameRecorder::Abandon() {
  if (!Recording()) return "";
  try {
    writer_->Abandon();
  } catch (const std::exception&) {
    // What reached the file before stays readable.
  }
  // The path has to be copied before the reset destroys the writer that holds it.
  const std::string path = writer_->FilePath();
  writer_.reset();
  return path;
}

void TGameRecorder::LetOldestGo() {
  const std::vector<std::string> names = RecordingsOldestFirst(folder_);
  if (names.size() <= kRecordingsKept) return;
  // Adding to i avoids an unsigned subtraction. With a limit of 10, 12 names would lose the first
  // two.
  for (size_t i = 0; i + kRecordingsKept < names.size(); ++i) {
    // Caught per file, so one that cannot be erased does not stop the others.
    try {
      EraseFile(folder_ + names[i]);
    } catch (const EFileError& e) {
      if (OnProblem) OnProblem(e.what());
    }
  }
}
