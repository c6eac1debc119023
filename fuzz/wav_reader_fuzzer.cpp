// Feeds arbitrary bytes to the sound file reader.
#include <cstddef>
#include <cstdint>

#include "platform/wav_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    const TSoundData sound = ReadWav(data, size);
    // What the mixer relies on: one or two channels, whole frames, at least one of them, and
    // never more samples than the input could hold.
    if (sound.Channels != 1 && sound.Channels != 2) __builtin_trap();
    if (sound.Samples.size() % size_t(sound.Channels) != 0 || sound.Frames() <= 0) __builtin_trap();
    if (sound.Samples.size() * 2 > size) __builtin_trap();
  } catch (const EWavError&) {
  }
  return 0;
}
