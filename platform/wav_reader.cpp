/*
 * Turns the bytes of a WAV file into interleaved 16-bit samples or throws EWavError. The path
 * overload loads the file and puts its name before any format error; the vector overload hands on
 * to the pointer one, which walks the chunks once from front to back. That single pass needs the
 * fmt chunk before the data chunk and returns at the first data chunk. ReadFormat settles the
 * format first, so the sample code can count on two bytes per sample and one or two channels.
 */
#include "platform/wav_reader.h"

#include <cstring>

#include "platform/byte_reader.h"
#include "platform/files.h"

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;
// The tail shared by every WAVE_FORMAT_EXTENSIBLE sub-format GUID; the first two bytes carry
// the plain format code (1 for PCM).
constexpr uint8_t kGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                   0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// Being noreturn, it lets ReadWav end on a Fail call without a return value.
[[noreturn]] void Fail(const std::string& reason) {
  throw EWavError(reason);
}

[[noreturn]] void NotOurFormat(const std::string& detail) {
  Fail("is not a 16-bit PCM WAV at 48000 Hz (" + detail + ")");
}

// Keeps error messages printable: a byte outside 0x20 to 0x7E becomes '?', so the bytes 'd', 'a',
// 0, 'a' give "da?a", quotes included.
std::string ChunkName(const uint8_t* id) {
  std::string name;
  for (int i = 0; i < 4; ++i) {
    const char c = static_cast<char>(id[i]);
    name += (c >= 0x20 && c < 0x7F) ? c : '?';
  }
  return "\"" + name + "\"";
}

struct TFormat {
  int Channels = 0;
};

// The caller must have checked that body holds size bytes; the size tests here come before the
// loads that depend on them.
TFormat ReadFormat(const uint8_t* body, uint32_t size) {
  if (size < 16) Fail("is damaged: its fmt chunk is " + std::to_string(size) + " bytes, fewer than 16");
  uint16_t tag = LoadLE16(body);
  const uint16_t channels = LoadLE16(body + 2);
  const uint32_t rate = LoadLE32(body + 4);
  const uint32_t byteRate = LoadLE32(body + 8);
  const uint16_t blockAlign = LoadLE16(body + 12);
  const uint16_t bits = LoadLE16(body + 14);
  if (tag == kFormatExtensible) {
    // cbSize, valid bits, channel mask, then the sub-format GUID.
    if (size < 40 || LoadLE16(body + 16) < 22) Fail("is damaged: its extensible fmt chunk is too short");
    const uint16_t validBits = LoadLE16(body + 18);
    // The GUID starts at offset 24 with the format code, so its tail runs from 26 to 40, the least
    // size accepted above.
    if (std::memcmp(body + 26, kGuidTail, sizeof kGuidTail) != 0) NotOurFormat("an unknown sub-format");
    tag = LoadLE16(body + 24);
    // Zero valid bits is let through as unstated; 12 valid bits in a 16-bit sample is refused.
    if (tag == kFormatPcm && validBits != 16 && validBits != 0)
      NotOurFormat(std::to_string(validBits) + " valid bits per sample");
  }
  if (tag != kFormatPcm) NotOurFormat("format code " + std::to_string(tag));
  if (bits != 16) NotOurFormat("it has " + std::to_string(bits) + " bits per sample");
  if (rate != uint32_t(kWavRate)) NotOurFormat("it plays at " + std::to_string(rate) + " Hz");
  if (channels != 1 && channels != 2) NotOurFormat("it has " + std::to_string(channels) + " channels");
  // For stereo the block is 2 * 2 = 4 bytes and the byte rate 48000 * 4 = 192000.
  if (blockAlign != channels * 2 || byteRate != rate * blockAlign)
    Fail("is damaged: its block size or byte rate does not match its format");
  return TFormat{channels};
}

}  // namespace

TSoundData ReadWav(const uint8_t* data, size_t size) {
  TByteReader file(data, size);
  const uint8_t* header = nullptr;
  if (!file.Take(12, header)) Fail("is too short to be a WAV file");
  if (std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0)
    Fail("is not a WAV file");
  // The RIFF size counts from "WAVE" on. Bytes after it are not part of the file; fewer
  // bytes than it claims mean the file was cut short.
  const uint32_t riffSize = LoadLE32(header + 4);
  // Must come before the subtraction below, which would wrap around for a size under 4.
  if (riffSize < 4) Fail("is damaged: its RIFF size is " + std::to_string(riffSize));
  if (riffSize - 4 > file.Remaining()) Fail("is truncated: it claims more bytes than it holds");
  // Limits the chunk walk to the RIFF size: with 48 bytes in all and a RIFF size of 40, 36 remain
  // after the 12-byte header.
  TByteReader body(file.Data() + file.Position(), riffSize - 4);

  bool haveFormat = false;
  TFormat format;
  while (body.Remaining() > 0) {
    const uint8_t* id = nullptr;
    uint32_t chunkSize = 0;
    if (!body.Take(4, id) || !body.U32(chunkSize)) Fail("is truncated inside a chunk header");
    const uint8_t* chunk = nullptr;
    if (!body.Take(chunkSize, chunk)) Fail("is truncated: chunk " + ChunkName(id) + " runs past the end");
    // Chunks start on even offsets; a writer may leave out the last pad byte of the file.
    if (chunkSize % 2 != 0) (void)body.Skip(1);

    // A chunk with any other id matches neither branch and is passed over.
    if (std::memcmp(id, "fmt ", 4) == 0) {
      if (haveFormat) Fail("is damaged: it has two fmt chunks");
      format = ReadFormat(chunk, chunkSize);
      haveFormat = true;
    } else if (std::memcmp(id, "data", 4) == 0) {
      if (!haveFormat) Fail("is damaged: its data chunk comes before its fmt chunk");
      const uint32_t frameBytes = uint32_t(format.Channels) * 2;
      if (chunkSize % frameBytes != 0)
        Fail("is damaged: its data size " + std::to_string(chunkSize) + " is not a whole number of frames");
      const uint32_t frames = chunkSize / frameBytes;
      if (frames == 0) Fail("holds no sound: its data chunk is empty");
      if (frames > uint32_t(kWavMaxFrames)) Fail("is too long: more than ten minutes of sound");
      TSoundData sound;
      sound.Channels = format.Channels;
      // Counts samples, not frames: 8 bytes of stereo are 2 frames but 4 samples.
      sound.Samples.resize(chunkSize / 2);
      for (size_t i = 0; i < sound.Samples.size(); ++i)
        sound.Samples[i] = static_cast<int16_t>(LoadLE16(chunk + 2 * i));
      // Whatever follows the samples (lists of tags, cue points) means nothing to the game.
      return sound;
    }
  }
  // Reached when the chunks run out without a data chunk, also when there are none at all.
  Fail(haveFormat ? "is damaged: it has no data chunk" : "is damaged: it has no fmt chunk");
}

TSoundData ReadWav(const std::vector<uint8_t>& bytes) {
  return ReadWav(bytes.data(), bytes.size());
}

TSoundData ReadWavFile(const std::string& path) {
  const std::string native = NativePath(path);
  // Outside the try, so a read failure keeps its own type and message.
  const std::vector<uint8_t> bytes = ReadWholeFile(native);
  try {
    return ReadWav(bytes);
  } catch (const EWavError& e) {
    throw EWavError("\"" + native + "\" " + e.what());
  }
}
