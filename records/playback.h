// A recorded game played again through a game scene, tick by tick: the starting world made
// again from the seed and what it carried, each action handed to the scene at the clock it came
// at, each tick run at its own, each quick load taken from the recording rather than the disk,
// and the world's hash checked at every checkpoint. Nothing else reaches the world.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/game_host.h"
#include "game/world.h"
#include "records/recording.h"

class TGameScene;

class TPlayback {
 public:
  // The scene plays the recording from now on; its host is the recording's until the playback
  // is dropped, when it gets its own back.
  TPlayback(std::shared_ptr<const TRecording> recording, TGameScene& game);
  ~TPlayback();
  TPlayback(const TPlayback&) = delete;
  TPlayback& operator=(const TPlayback&) = delete;

  // The starting world again, at tick 0.
  void Restart();
  // Plays the next tick; false when there is none left or the world no longer matches.
  bool Step();
  // Plays on to `tick`; one behind is played towards from the last world kept before it (or
  // from the start). False when it stopped before.
  bool SeekTo(uint64_t tick);
  // How many worlds the playback keeps on its way, one every kKeepEvery ticks, to seek back
  // from: a long game is not played again from its start at each step back.
  static constexpr uint64_t kKeepEvery = 30 * kTicksPerSecond;
  static constexpr size_t kMostKept = 240;  // two hours; past that every other one goes
  size_t KeptWorlds() const { return kept_.size(); }

  uint64_t Tick() const { return tick_; }
  uint64_t Ticks() const { return recording_->Ticks.size(); }
  bool Finished() const { return tick_ >= Ticks(); }
  // Set once a checkpoint's hash differs: the tick of the last one that matched (0 the start).
  std::optional<uint64_t> MismatchFrom() const { return mismatchFrom_; }
  // "this recording does not match from 01:23", or empty while it matches.
  std::string MismatchMessage() const;

 private:
  bool CheckpointHolds();
  bool TakeLoad(TWorld& world);
  void KeepWorld();
  void GoBackTo(uint64_t tick);

  // A world on the way, with all the playback needs to go on from it. Its blood list holds only
  // the spots in use (a full one is most of a world's size).
  struct TKept {
    uint64_t Tick;
    TWorld World;
    uint64_t Random;
    size_t NextCheckpoint, NextEvent;
    uint64_t LastMatch;
  };
  std::vector<TKept> kept_;
  uint64_t keepEvery_ = kKeepEvery;
  std::shared_ptr<const TRecording> recording_;
  TGameScene& game_;
  TGameHost ownHost_;  // the scene's host before, given back at the end
  uint64_t tick_ = 0;
  size_t nextCheckpoint_ = 0;
  size_t nextEvent_ = 0;
  uint64_t lastMatch_ = 0;
  std::optional<uint64_t> mismatchFrom_;
};

// "mm:ss" of the ticks (hours too past the hour: "h:mm:ss").
std::string PlayClock(uint64_t ticks);
