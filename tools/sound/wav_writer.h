// WAV files of the game's sounds: RIFF with a 16-byte PCM "fmt " chunk and one "data" chunk.
#pragma once

#include <cstdint>
#include <vector>

// 16-bit signed PCM, little-endian; `samples` holds frames of `channels` interleaved samples.
// Throws std::invalid_argument when the channel count is not 1 or 2, the sample count is not
// a whole number of frames or the data would not fit a RIFF size field.
std::vector<uint8_t> EncodeWav16(const std::vector<int16_t>& samples, int channels, int rate);
