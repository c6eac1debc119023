/*
 * Replays a recorded game through a live game scene and checks that it comes out the same. The
 * constructor takes over the scene's host and builds the starting world; Step then hands over one
 * tick's actions and runs the tick, all under recorded clocks. A differing hash halts play until a
 * restart or a seek back. Worlds stored on the way let SeekTo go back without playing from the
 * start. The tick count and the indexes into checkpoints and events must move together.
 */
#include "records/playback.h"

#include <algorithm>
#include <cstdio>

#include "game/game_scene.h"
#include "game/new_game.h"
#include "game/world_hash.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "records/carried_state.h"
#include "records/game_recorder.h"
#include "saves/saved_game.h"

// Part seconds are dropped: 12450 ticks / 150 are 83 s, "01:23", and 543150 ticks are 3621 s,
// "1:00:21".
std::string PlayClock(uint64_t ticks) {
  const uint64_t seconds = ticks / kTicksPerSecond;
  char text[32];
  if (seconds >= 3600)
    std::snprintf(text, sizeof text, "%llu:%02llu:%02llu", static_cast<unsigned long long>(seconds / 3600),
                  static_cast<unsigned long long>(seconds / 60 % 60), static_cast<unsigned long long>(seconds % 60));
  else
    std::snprintf(text, sizeof text, "%02llu:%02llu", static_cast<unsigned long long>(seconds / 60),
                  static_cast<unsigned long long>(seconds % 60));
  return text;
}

TPlayback::TPlayback(std::shared_ptr<const TRecording> recording, TGameScene& game)
    : recording_(std::move(recording)), game_(game), ownHost_(game.Host()) {
  // LoadGame is the one callback set here. It holds this, so the destructor has to take the host
  // out of the scene again, and the scene must outlive the playback.
  TGameHost host;
  host.LoadGame = [this](TWorld& world, const std::string&) { return TakeLoad(world); };
  game_.SetHost(std::move(host));
  Restart();
}

TPlayback::~TPlayback() {
  game_.SetHost(std::move(ownHost_));
}

// The worlds in kept_ stay: they belong to the same recording and still serve later seeks.
void TPlayback::Restart() {
  const TRecordingHeader& h = recording_->Header;
  tick_ = 0;
  nextCheckpoint_ = 0;
  nextEvent_ = 0;
  lastMatch_ = 0;
  mismatchFrom_.reset();
  TWorld& world = game_.World;
  world = TWorld{};
  ApplyCarriedState(world, h.Carried);
  {
    const TTickCountHold hold(h.StartClock);
    RandSeed(h.Seed);
    GenerateWorld(world, h.Difficulty);
  }
  game_.SoundEvents().Clear();
  CheckpointHolds();
}

// Passes over checkpoints behind tick_ and compares those at it. If 450 matched and 900 differs,
// mismatchFrom_ becomes 450: the fault lies somewhere after that tick.
bool TPlayback::CheckpointHolds() {
  const auto& checkpoints = recording_->Checkpoints;
  while (nextCheckpoint_ < checkpoints.size() && checkpoints[nextCheckpoint_].Tick <= tick_) {
    const THashCheckpoint& c = checkpoints[nextCheckpoint_++];
    if (c.Tick < tick_) continue;
    if (WorldHash(game_.World) != c.Hash) {
      mismatchFrom_ = lastMatch_;
      return false;
    }
    lastMatch_ = c.Tick;
  }
  return true;
}

// Skips events of earlier ticks and this tick's quick saves. Moving nextEvent_ past the load taken
// gives a second load in the same tick the next record.
bool TPlayback::TakeLoad(TWorld& world) {
  const auto& events = recording_->Events;
  for (; nextEvent_ < events.size(); ++nextEvent_) {
    const TRecordingEvent& e = events[nextEvent_];
    if (e.Tick > tick_ || (e.Tick == tick_ && e.Kind == TRecordingEventKind::QuickLoad)) break;
  }
  // A load that found nothing to load when it was played has no record.
  if (nextEvent_ >= events.size() || events[nextEvent_].Tick != tick_) return false;
  LoadGameFromBytes(world, events[nextEvent_++].World, "the recording's quick save");
  return true;
}

bool TPlayback::Step() {
  if (Finished() || mismatchFrom_) return false;
  const TRecordedTick& tick = recording_->Ticks[tick_];
  for (uint32_t i = 0; i < tick.ActionCount; ++i) {
    const size_t at = tick.FirstAction + i;
    const TAction& action = recording_->Actions[at];
    // A quick save changes nothing of the world, and a watched game writes nothing.
    if (!RecordedAction(action.Kind) || action.Kind == TActionKind::QuickSave) continue;
    const TTickCountHold hold(recording_->ActionClocks[at]);
    (void)game_.Act(action);
  }
  {
    const TTickCountHold hold(tick.Clock);
    (void)game_.Process();
  }
  // Counted before the check, since checkpoints go by ticks played: the one at 450 is compared
  // after the tick with index 449.
  ++tick_;
  if (!CheckpointHolds()) return false;
  // Ticks played again after a seek back may have their worlds stored already; this test keeps
  // kept_ free of duplicates and in rising order, which GoBackTo relies on.
  if (tick_ % keepEvery_ == 0 && (kept_.empty() || kept_.back().Tick < tick_)) KeepWorld();
  return true;
}

void TPlayback::KeepWorld() {
  // At 240 worlds those at ticks 9000, 18000 ... 1080000 stay, 120 in all, and the step grows from
  // 4500 to 9000.
  if (kept_.size() >= kMostKept) {
    // Thinned to every other one, and kept from then on half as often.
    for (size_t i = 0; i < kept_.size() / 2; ++i) kept_[i] = std::move(kept_[2 * i + 1]);
    kept_.resize(kept_.size() / 2);
    keepEvery_ *= 2;
  }
  TKept k{tick_, game_.World, RandomState(), nextCheckpoint_, nextEvent_, lastMatch_};
  k.World.BloodSpots.Items.resize(static_cast<size_t>(std::clamp(k.World.BloodSpots.Count, 0, kMaxBloodSpots)));
  k.World.BloodSpots.Items.shrink_to_fit();
  kept_.push_back(std::move(k));
}

void TPlayback::GoBackTo(uint64_t tick) {
  auto from = kept_.end();
  for (auto k = kept_.begin(); k != kept_.end() && k->Tick <= tick; ++k) from = k;
  if (from == kept_.end()) return Restart();
  game_.World = from->World;
  // KeepWorld cut the blood list to the spots in use, so it gets its full length back before the
  // scene runs on.
  game_.World.BloodSpots.Items.resize(kMaxBloodSpots);
  SetRandomState(from->Random);
  game_.SoundEvents().Clear();
  tick_ = from->Tick;
  nextCheckpoint_ = from->NextCheckpoint;
  nextEvent_ = from->NextEvent;
  lastMatch_ = from->LastMatch;
  mismatchFrom_.reset();
}

// With worlds at 4500 and 9000, going back to 10000 restores 9000 and plays 1000 ticks. A target
// past the end plays all there is and gives false.
bool TPlayback::SeekTo(uint64_t tick) {
  if (tick < tick_) GoBackTo(tick);
  while (tick_ < tick)
    if (!Step()) return false;
  return true;
}

std::string TPlayback::MismatchMessage() const {
  if (!mismatchFrom_) return "";
  return "this recording does not match from " + PlayClock(*mismatchFrom_);
}
