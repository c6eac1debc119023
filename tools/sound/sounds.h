// The sounds of snd/, each synthesized from code (oscillators, seeded noise, filters and
// envelopes; see sound_design.cpp). Deterministic: the same program writes the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/art/art.h"

struct TSynthSound {
  std::string Name;  // the file name in snd/
  int Channels = 1;  // 1, or 2 for the ambience (frames of left, right)
  std::vector<int16_t> Samples;
};

// Every sound of game/sound_files.h, in TSound order, at kSoundRate.
std::vector<TSynthSound> SynthesizeSounds();
// The same sounds as WAV files.
std::vector<TAssetFile> BuildSoundFiles();
// Writes them into `dir` (created when missing); throws on failure.
void WriteSoundFiles(const std::string& dir);
