// The game's sounds as files of snd/: the asset program writes them, the game reads them at
// start-up. Sound n of TSound is file kSoundFiles[n].
#pragma once

#include <array>
#include <cstdint>

enum class TSound : uint8_t {
  PlayerShot,    // the player fires
  EnemyShot,     // an enemy fires
  PlayerHit,     // a bullet hits the player
  EnemyHit,      // a bullet hits an enemy
  EnemyDeath,    // an enemy starts to die
  Footstep,      // one step of the player's walk
  RefusedClick,  // a walk target the map refuses
  Win,           // "YOU WIN" appears
  Lose,          // "YOU LOOSE" appears
  ButtonHover,   // the cursor enters a menu button
  ButtonPress,   // a menu button is pressed
  Ambience,      // the outdoors, looped under the game
};
inline constexpr int kSoundCount = 12;

inline constexpr std::array<const char*, kSoundCount> kSoundFiles = {
    "shot.wav",  "enemy_shot.wav", "player_hit.wav",   "enemy_hit.wav",    "death.wav",    "step.wav",
    "refused.wav", "win.wav",      "lose.wav",         "button_hover.wav", "button_press.wav", "ambience.wav"};

// Every sound is 16-bit PCM at this rate; the ambience is stereo, the rest mono.
inline constexpr int kSoundRate = 48000;
