// Turns the designed sounds into the WAV files of snd/.
#include "tools/sound/sounds.h"

#include <filesystem>

#include "game/sound_files.h"
#include "tools/art/png_writer.h"
#include "tools/sound/wav_writer.h"

std::vector<TAssetFile> BuildSoundFiles() {
  std::vector<TAssetFile> files;
  for (const TSynthSound& sound : SynthesizeSounds())
    files.push_back({sound.Name, EncodeWav16(sound.Samples, sound.Channels, kSoundRate)});
  return files;
}

// The directory is made first, then all sounds are synthesized and encoded in memory before the
// first write. A failure while building therefore leaves existing files untouched; a failed write
// can leave a partial set.
void WriteSoundFiles(const std::string& dir) {
  std::filesystem::create_directories(dir);
  for (const TAssetFile& file : BuildSoundFiles())
    WriteFileBytes((std::filesystem::path(dir) / file.Name).string(), file.Bytes);
}
