/*
 * Turns queued game events into calls on the audio output. An event's offset from the player
 * becomes a gain and a pan, and its TSound value serves as the sound's index there. World,
 * interface and preview sounds go to separate groups, so stopping or pausing one leaves the others
 * alone.
 */
#include "game/game_sounds.h"

#include <algorithm>
#include <cmath>

#include "game/sound_events.h"
#include "game/world.h"
#include "platform/audio.h"
#include "platform/files.h"

namespace {

constexpr double kHalfScreenWidth = 400;
constexpr int kAmbienceSampleFrames = kSoundRate;  // one second

// The index is the sound's place in TSound, so reordering the enum means reordering the sound
// files too.
int SoundIndex(TSound sound) {
  return static_cast<int>(sound);
}

}  // namespace

TSoundPlacement PlaceSound(double dx, double dy) {
  const double distance = std::hypot(dx, dy);
  TSoundPlacement placement;
  if (!(distance <= kHearingDistance)) {  // also refuses a NaN from a damaged position
    placement.Heard = false;
    placement.Gain = 0;
    return placement;
  }
  // The near branch also keeps a distance of 0 out of the division; at 300 px the gain is 150 /
  // 300 = 0.5.
  placement.Gain = distance <= kNearDistance ? 1.0f : static_cast<float>(kNearDistance / distance);
  // 200 px to the right gives 0.8 * 0.5 = 0.4; beyond 400 px the clamp holds it at 0.8.
  placement.Pan = static_cast<float>(kWidestPan * std::clamp(dx / kHalfScreenWidth, -1.0, 1.0));
  return placement;
}

void PlayQueuedSounds(TSoundEvents& events, const TWorld& w) {
  for (const TSoundEvent& event : events) {
    // The player's own sounds are heard where the player is: in the middle, at full gain.
    const TSoundPlacement placement = event.Soldier == kSoundOfPlayer
                                          ? TSoundPlacement{}
                                          : PlaceSound(event.X - w.Player.X, event.Y - w.Player.Y);
    if (placement.Heard) Audio::Play(SoundIndex(event.What), placement.Gain, placement.Pan, TSoundGroup::World);
  }
  events.Clear();
}

void StartWorldSounds() {
  // Stopping first keeps a second ambience loop from piling onto the first when a quick load
  // restarts the sounds mid-game.
  Audio::StopGroup(TSoundGroup::World);
  Audio::PlayLoop(SoundIndex(TSound::Ambience), 1.0f, TSoundGroup::World, TSoundKind::Ambience);
}

void PauseWorldSounds() {
  Audio::PauseGroup(TSoundGroup::World);
}

void ResumeWorldSounds() {
  Audio::ResumeGroup(TSoundGroup::World);
}

void StopWorldSounds() {
  Audio::StopGroup(TSoundGroup::World);
}

void PlayInterfaceSound(TSound sound) {
  Audio::Play(SoundIndex(sound), 1.0f, 0.0f, TSoundGroup::Interface);
}

void PlayVolumeSample(TVolumeSample which) {
  Audio::StopGroup(TSoundGroup::Preview);
  switch (which) {
    case TVolumeSample::Master:
      Audio::Play(SoundIndex(TSound::ButtonPress), 1.0f, 0.0f, TSoundGroup::Preview);
      break;
    case TVolumeSample::Effects:
      Audio::Play(SoundIndex(TSound::PlayerShot), 1.0f, 0.0f, TSoundGroup::Preview);
      break;
    case TVolumeSample::Ambience:
      Audio::PlayExcerpt(SoundIndex(TSound::Ambience), 1.0f, kAmbienceSampleFrames, TSoundGroup::Preview,
                         TSoundKind::Ambience);
      break;
  }
}

std::vector<std::string> SoundFilePaths(const std::string& appDir) {
  std::vector<std::string> paths;
  for (const char* file : kSoundFiles) paths.push_back(NativePath(appDir + "snd\\" + file));
  return paths;
}
