// Sound on for a benchmark: the real mixer on SDL's disk driver, writing to /dev/null in real
// time on its own thread, with the ambience looping, as in a game.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "game/game_sounds.h"
#include "game/sound_files.h"
#include "platform/audio.h"
#include "tests/build_paths.h"

class TBenchSound {
 public:
  explicit TBenchSound(bool on) {
    if (!on) return;
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    std::vector<std::string> paths;
    for (const char* file : kSoundFiles) paths.push_back(ImgDir() + "/../snd/" + file);
    Why = Audio::Open(paths);
    if (Why.empty()) StartWorldSounds();
  }
  ~TBenchSound() { Audio::Close(); }
  TBenchSound(const TBenchSound&) = delete;
  TBenchSound& operator=(const TBenchSound&) = delete;

  std::string Why;  // empty when sound is on (or was not asked for)
};
