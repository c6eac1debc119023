/*
 * Validates the samples' layout and size, then appends a 44-byte header and the data to one byte
 * vector. The helpers write byte by byte, low byte first, so the result doesn't depend on the
 * host's byte order.
 */
#include "tools/sound/wav_writer.h"

#include <stdexcept>

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

void PutTag(std::vector<uint8_t>& out, const char* tag) {
  out.insert(out.end(), tag, tag + 4);
}

}  // namespace

std::vector<uint8_t> EncodeWav16(const std::vector<int16_t>& samples, int channels, int rate) {
  if (channels != 1 && channels != 2) throw std::invalid_argument("a WAV file here is mono or stereo");
  if (samples.size() % channels != 0) throw std::invalid_argument("samples are not whole frames");
  if (rate <= 0) throw std::invalid_argument("the sample rate must be positive");
  const uint64_t dataBytes = samples.size() * 2;
  // The RIFF size counts everything after its own field: 4 bytes for WAVE, 24 for the format chunk
  // and 8 for the data header, hence 36.
  if (dataBytes > 0xFFFFFFFFull - 36) throw std::invalid_argument("too many samples for a WAV file");
  const uint32_t blockAlign = channels * 2;

  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  PutTag(out, "RIFF");
  Put32(out, static_cast<uint32_t>(36 + dataBytes));
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, channels);
  Put32(out, rate);
  Put32(out, rate * blockAlign);  // bytes per second
  Put16(out, blockAlign);
  Put16(out, 16);
  PutTag(out, "data");
  Put32(out, static_cast<uint32_t>(dataBytes));
  // The cast keeps the two's complement bits: -2 becomes 0xFFFE, stored as FE FF.
  for (int16_t s : samples) Put16(out, static_cast<uint16_t>(s));
  return out;
}
