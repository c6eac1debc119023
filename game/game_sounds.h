// How the game is heard: where each queued event sounds from, and the outdoors under play.
// Everything here only tells the sound output what to start, pause or stop; nothing reads
// the game's Random or changes the world.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/sound_files.h"

struct TWorld;
class TSoundEvents;

// How loud and from which side a sound is heard from (dx, dy) pixels away from the player:
// full gain within kNearDistance, then gain = kNearDistance / distance (6 dB quieter each
// time the distance doubles), silent beyond kHearingDistance; the pan follows the horizontal
// offset, reaching its widest (kWidestPan) at the screen's edge.
struct TSoundPlacement {
  bool Heard = true;
  float Gain = 1;
  float Pan = 0;  // -1 left .. 1 right
};
inline constexpr double kNearDistance = 150;
inline constexpr double kHearingDistance = 1600;
inline constexpr double kWidestPan = 0.8;
TSoundPlacement PlaceSound(double dx, double dy);

// Plays every event of the queue, placed around w's player, and empties it.
void PlayQueuedSounds(TSoundEvents& events, const TWorld& w);

// A fresh world: the sounds of the one before stop and the ambience starts.
void StartWorldSounds();
void PauseWorldSounds();
void ResumeWorldSounds();
void StopWorldSounds();

// A menu sound, centred, unaffected by the world's pause.
void PlayInterfaceSound(TSound sound);

// What the options screen plays each time a volume changes, heard at the volumes now set: the
// menu's button for the master volume, the player's shot for the effects, a second of the
// outdoors (fading out at its end) for the ambience. A sample ends by itself and cuts the one
// before it short, so a slider pushed step by step does not pile samples up; the world's
// pause does not hold it, nor does it touch the world's sounds, playing or paused.
enum class TVolumeSample : uint8_t { Master, Effects, Ambience };
void PlayVolumeSample(TVolumeSample which);

// Every file of snd/ in the program's folder, in the order of TSound.
std::vector<std::string> SoundFilePaths(const std::string& appDir);
