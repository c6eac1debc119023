// What the world does that can be heard. The tick and the game scene's actions queue events in
// the scene's own queue; the scene hands them to the sound output after each tick. Queuing
// reads nothing and changes nothing the game plays by.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "game/sound_files.h"

inline constexpr int32_t kSoundOfPlayer = -1;

struct TSoundEvent {
  TSound What = TSound::PlayerShot;
  double X = 0, Y = 0;                // where on the map it happens
  int32_t Soldier = kSoundOfPlayer;   // the enemy's index, or kSoundOfPlayer
  friend bool operator==(const TSoundEvent&, const TSoundEvent&) = default;
};

// A fixed number of slots: a tick that queues more (a crowded battle) loses the rest, which
// the mixer could not have voiced anyway.
class TSoundEvents {
 public:
  static constexpr int32_t kCapacity = 256;

  void Queue(TSound what, double x, double y, int32_t soldier) {
    if (count_ < kCapacity) items_[static_cast<size_t>(count_++)] = TSoundEvent{what, x, y, soldier};
  }
  void Clear() { count_ = 0; }
  int32_t Count() const { return count_; }
  const TSoundEvent* begin() const { return items_.data(); }
  const TSoundEvent* end() const { return items_.data() + count_; }

 private:
  std::array<TSoundEvent, kCapacity> items_{};
  int32_t count_ = 0;
};
