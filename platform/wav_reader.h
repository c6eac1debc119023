// Reading the game's sound files: RIFF/WAVE holding 16-bit PCM at 48 kHz, mono or stereo.
// The reader takes nothing on trust: a size that runs past the data, a format the mixer does
// not play or a file cut short is reported as EWavError, never read past or half-accepted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

struct EWavError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A decoded sound: Channels (1 or 2) interleaved signed 16-bit samples at kWavRate.
struct TSoundData {
  int Channels = 0;
  std::vector<int16_t> Samples;
  int Frames() const { return Channels > 0 ? static_cast<int>(Samples.size() / size_t(Channels)) : 0; }
};

inline constexpr int kWavRate = 48000;
// Ten minutes, far beyond any sound of the game: a longer one is a broken file, and the limit
// keeps every frame position well inside an int.
inline constexpr int kWavMaxFrames = kWavRate * 600;

// The messages complete a sentence that starts with the file's name, as in
// "\"snd/shot.wav\" is not a 16-bit PCM WAV at 48000 Hz (it has 8 bits per sample)".
TSoundData ReadWav(const uint8_t* data, size_t size);
TSoundData ReadWav(const std::vector<uint8_t>& bytes);
// Reads the file (a game path, backslashes allowed) and names it in every error, which is
// EWavError for bad content and EFileError for a file that cannot be read.
TSoundData ReadWavFile(const std::string& path);
