// What the player can set: sound, display, difficulty, accessibility, the gamepad and the
// controls. The defaults are the game as it plays without any settings.
#pragma once

#include <cstdint>

#include "settings/bindings.h"
#include "settings/pad_tuning.h"
#include "game/difficulty.h"
#include "platform/letterbox.h"

inline constexpr int kVolumeStep = 10;  // percent

struct TSettings {
  // Sound, in percent: 0 to 100 in steps of kVolumeStep.
  int MasterVolume = 100;
  int EffectsVolume = 100;
  int AmbienceVolume = 100;

  // Display
  bool FullScreen = true;
  bool VSync = true;
  int FrameCap = 0;  // frames a second at most; 0 for no cap, else 60, 120 or 144
  TScaling Scaling = TScaling::Smooth;
  bool ShowFps = true;

  // The next NEW GAME's map
  TDifficulty Difficulty = TDifficulty::Normal;

  // Accessibility
  bool ReducedFlashing = false;
  bool HoldToFire = false;
  bool MinimapShapes = false;
  bool PauseOnFocusLoss = false;

  // Gamepad
  int StickDeadZone = kDeadZoneDefault;     // percent of a full push
  int AimDistance = kAimDistanceDefault;    // pixels from the player at a full push
  bool Rumble = true;
  int RumbleStrength = kRumbleStrengthDefault;  // percent

  TBindings Bindings = DefaultBindings();

  friend bool operator==(const TSettings&, const TSettings&) = default;
};

// The frame caps the player can choose.
inline constexpr int kFrameCaps[] = {0, 60, 120, 144};
