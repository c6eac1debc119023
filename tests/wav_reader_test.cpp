// The sound file reader: the WAV layouts our files and other writers produce, and hostile
// files built byte by byte, each refused with its own reason.
#include "platform/wav_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using TBytes = std::vector<uint8_t>;

// WAV numbers are stored low byte first whatever the machine's own order, so they go out byte by
// byte: 48000 (0xBB80) becomes 80 BB.
void Put16(TBytes& b, uint16_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
// The low half goes first, so the four bytes run from lowest to highest: 48000 gives 80 BB 00 00.
void Put32(TBytes& b, uint32_t v) {
  Put16(b, uint16_t(v));
  Put16(b, uint16_t(v >> 16));
}

// Id must be exactly four characters, since Riff writes it as it stands. No size is kept here:
// Riff takes it from Body, so a test that shortens Body still gets a matching chunk size.
struct TChunk {
  std::string Id;
  TBytes Body;
};

// A RIFF/WAVE file of the given chunks, each padded to an even length.
TBytes Riff(const std::vector<TChunk>& chunks) {
  // The four zeros hold the place of the RIFF size, known only once the chunks are in.
  TBytes b = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
  for (const TChunk& c : chunks) {
    b.insert(b.end(), c.Id.begin(), c.Id.end());
    // The size written leaves out the pad byte: a 3-byte body is written as size 3 but takes up 4
    // bytes.
    Put32(b, uint32_t(c.Body.size()));
    b.insert(b.end(), c.Body.begin(), c.Body.end());
    if (c.Body.size() % 2) b.push_back(0);
  }
  // Counts all that follows the size field itself, "WAVE" and pad bytes included; with no chunks
  // it is 12 - 8 = 4.
  const uint32_t riffSize = uint32_t(b.size() - 8);
  for (int i = 0; i < 4; ++i) b[4 + i] = uint8_t(riffSize >> (8 * i));
  return b;
}

// The 16-byte body holds tag at offset 0, channels at 2, rate at 4, byte rate at 8, block size at
// 12 and bits at 14; tests patch it by these offsets. Byte rate and block size follow from the
// arguments (192000 and 4 for stereo at the defaults), so an odd argument does not also cause a
// mismatch between fields.
TChunk Fmt(uint16_t channels, uint32_t rate = 48000, uint16_t bits = 16, uint16_t tag = 1) {
  TBytes f;
  Put16(f, tag);
  Put16(f, channels);
  Put32(f, rate);
  Put32(f, rate * channels * (bits / 8));
  Put16(f, uint16_t(channels * (bits / 8)));
  Put16(f, bits);
  return {"fmt ", f};
}

// WAVE_FORMAT_EXTENSIBLE with the given sub-format code and valid bits.
TChunk FmtExtensible(uint16_t channels, uint16_t subFormat, uint16_t validBits = 16) {
  TChunk c = Fmt(channels, 48000, 16, 0xFFFE);
  // The length of what follows: 2 for valid bits, 4 for the speaker mask and 16 for the
  // sub-format.
  Put16(c.Body, 22);
  Put16(c.Body, validBits);
  // Speaker mask: front left and front right (1 + 2) for stereo, front centre (4) otherwise.
  Put32(c.Body, channels == 2 ? 3 : 4);
  Put16(c.Body, subFormat);
  // With the code just before them these fourteen bytes make up the 16-byte sub-format identifier,
  // and bring the body to 40 bytes.
  for (uint8_t v : {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71})
    c.Body.push_back(v);
  return c;
}

TChunk Data(const std::vector<int16_t>& samples) {
  TBytes d;
  for (int16_t s : samples) Put16(d, uint16_t(s));
  return {"data", d};
}

// Three left and right pairs, with both extremes and no two values alike, so swapped channels or a
// lost sign would show.
const std::vector<int16_t> kStereo = {-32768, 32767, 0, -1, 1234, -4321};

// Only EWavError is turned into text; another exception escapes and fails the test. "(accepted)"
// contains none of the expected reasons, so a file wrongly accepted fails the comparison too.
std::string ErrorOf(const TBytes& bytes) {
  try {
    ReadWav(bytes);
  } catch (const EWavError& e) {
    return e.what();
  }
  return "(accepted)";
}

TEST(WavReader, ReadsMonoAndStereoSamplesExactly) {
  const TSoundData mono = ReadWav(Riff({Fmt(1), Data({-32768, 32767, 0, -1, 7})}));
  EXPECT_EQ(mono.Channels, 1);
  EXPECT_EQ(mono.Frames(), 5);
  EXPECT_EQ(mono.Samples, (std::vector<int16_t>{-32768, 32767, 0, -1, 7}));

  const TSoundData stereo = ReadWav(Riff({Fmt(2), Data(kStereo)}));
  EXPECT_EQ(stereo.Channels, 2);
  EXPECT_EQ(stereo.Frames(), 3);
  EXPECT_EQ(stereo.Samples, kStereo);
}

// Layouts other writers produce: chunks we do not know (odd-sized ones with their pad byte),
// tags after the samples, the extensible header, bytes after the RIFF end, a missing last pad.
TEST(WavReader, AcceptsTheLayoutsOfOtherWriters) {
  TBytes oddLastChunk = Riff({Fmt(2), Data(kStereo), {"LIST", {'a', 'b', 'c'}}});
  oddLastChunk.pop_back();  // the pad byte
  // The RIFF size still counts the byte just removed, and a size past the end is refused, so it is
  // written again.
  for (int i = 0; i < 4; ++i) oddLastChunk[4 + i] = uint8_t((oddLastChunk.size() - 8) >> (8 * i));
  TBytes trailing = Riff({Fmt(2), Data(kStereo)});
  // The RIFF size is left alone here, which puts these three bytes outside it.
  trailing.insert(trailing.end(), {0xDE, 0xAD, 0xBE});

  const struct {
    const char* name;
    TBytes bytes;
  } cases[] = {
      {"unknown odd chunks first", Riff({{"JUNK", {1, 2, 3}}, Fmt(2), {"fact", {9}}, Data(kStereo)})},
      {"tags after the data", Riff({Fmt(2), Data(kStereo), {"LIST", TBytes(10, 'x')}})},
      {"no pad after an odd last chunk", oddLastChunk},
      {"extensible PCM", Riff({FmtExtensible(2, 1), Data(kStereo)})},
      {"bytes after the RIFF end", trailing},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TSoundData sound;
    ASSERT_NO_THROW(sound = ReadWav(c.bytes));
    EXPECT_EQ(sound.Channels, 2);
    EXPECT_EQ(sound.Samples, kStereo);
  }
}

TEST(WavReader, RefusesHostileFilesWithTheirReason) {
  auto withRiffSize = [](TBytes b, uint32_t size) {
    for (int i = 0; i < 4; ++i) b[4 + i] = uint8_t(size >> (8 * i));
    return b;
  };
  TChunk badAlign = Fmt(2);
  // Low byte of the block size: 2 where 16-bit stereo needs 4.
  badAlign.Body[12] = 2;
  TChunk badByteRate = Fmt(1);
  // Low byte of the byte rate: 96000 becomes 96001.
  badByteRate.Body[8] ^= 1;
  TChunk shortFmt = Fmt(1);
  // Cuts off the bits per sample, the last two bytes.
  shortFmt.Body.resize(14);
  TChunk shortExtensible = FmtExtensible(1, 1);
  shortExtensible.Body.resize(30);
  TBytes hugeData = Riff({Fmt(1), Data({1, 2})});
  // The data body is 4 bytes, so its size field starts 8 bytes before the end.
  for (int i = 0; i < 4; ++i) hugeData[hugeData.size() - 8 + i] = 0xFF;  // data size 0xFFFFFFFF
  TBytes cutHeader = Riff({Fmt(1)});
  // Three bytes of a header that needs eight. The case below raises the RIFF size over them;
  // otherwise they would count as bytes after the RIFF end.
  cutHeader.insert(cutHeader.end(), {'L', 'I', 'S'});

  // Sample counts are chosen to give whole frames where another fault is meant: three samples for
  // three channels are one frame, and for 24 bits their 6 bytes are two.
  const struct {
    const char* name;
    TBytes bytes;
    const char* reason;
  } cases[] = {
      {"empty", {}, "too short to be a WAV"},
      {"not RIFF", {'R', 'I', 'F', 'X', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}, "not a WAV file"},
      {"not WAVE", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' '}, "not a WAV file"},
      {"RIFF size too small", withRiffSize(Riff({Fmt(1), Data({1})}), 3), "RIFF size is 3"},
      {"RIFF size past the end", withRiffSize(Riff({Fmt(1), Data({1})}), 4000), "claims more bytes"},
      {"RIFF size 4 GB", withRiffSize(Riff({Fmt(1), Data({1})}), 0xFFFFFFFF), "claims more bytes"},
      {"chunk size past the end", hugeData, "chunk \"data\" runs past the end"},
      {"cut inside a chunk header", withRiffSize(cutHeader, uint32_t(cutHeader.size() - 8)),
       "inside a chunk header"},
      {"no chunks", Riff({}), "no fmt chunk"},
      {"no fmt", Riff({{"LIST", {1, 2}}}), "no fmt chunk"},
      {"no data", Riff({Fmt(1), {"LIST", {1, 2}}}), "no data chunk"},
      {"data before fmt", Riff({Data({1, 2}), Fmt(1)}), "data chunk comes before its fmt"},
      {"two fmt chunks", Riff({Fmt(1), Fmt(1), Data({1})}), "two fmt chunks"},
      {"empty data", Riff({Fmt(1), Data({})}), "data chunk is empty"},
      {"odd data size", Riff({Fmt(1), {"data", {1, 2, 3}}}), "not a whole number of frames"},
      {"half a stereo frame", Riff({Fmt(2), Data({1, 2, 3})}), "not a whole number of frames"},
      {"zero channels", Riff({Fmt(0), Data({1})}), "it has 0 channels"},
      {"three channels", Riff({Fmt(3), Data({1, 2, 3})}), "it has 3 channels"},
      {"8 bits", Riff({Fmt(1, 48000, 8), Data({1})}), "it has 8 bits per sample"},
      {"24 bits", Riff({Fmt(1, 48000, 24), Data({1, 2, 3})}), "it has 24 bits per sample"},
      {"44100 Hz", Riff({Fmt(1, 44100), Data({1})}), "it plays at 44100 Hz"},
      {"rate 0", Riff({Fmt(1, 0), Data({1})}), "it plays at 0 Hz"},
      {"floating point", Riff({Fmt(1, 48000, 16, 3), Data({1})}), "format code 3"},
      {"compressed", Riff({Fmt(1, 48000, 16, 2), Data({1})}), "format code 2"},
      {"extensible float", Riff({FmtExtensible(1, 3), Data({1})}), "format code 3"},
      {"extensible 12 valid bits", Riff({FmtExtensible(1, 1, 12), Data({1})}), "12 valid bits"},
      {"extensible too short", Riff({shortExtensible, Data({1})}), "extensible fmt chunk is too short"},
      {"fmt too short", Riff({shortFmt, Data({1})}), "fewer than 16"},
      {"block size mismatch", Riff({badAlign, Data({1, 2})}), "block size or byte rate"},
      {"byte rate mismatch", Riff({badByteRate, Data({1})}), "block size or byte rate"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string error = ErrorOf(c.bytes);
    // The reason need only appear somewhere in the message.
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  // Every refusal about the sample format says what the game needs.
  EXPECT_NE(ErrorOf(Riff({Fmt(1, 22050), Data({1})})).find("is not a 16-bit PCM WAV at 48000 Hz"),
            std::string::npos);
}

// A valid file cut short at every length, its RIFF size made to match the cut so only the
// chunk sizes can tell: every cut is refused, none reads past the bytes it is given.
TEST(WavReader, RefusesTheFileCutAtEveryLength) {
  const TBytes whole = Riff({Fmt(2), {"JUNK", {1, 2, 3, 4, 5}}, Data(kStereo)});
  // Shows that the uncut file is good, so the refusals below come from the cut.
  ASSERT_NO_THROW(ReadWav(whole));
  for (size_t n = 0; n < whole.size(); ++n) {
    TBytes cut(whole.begin(), whole.begin() + ptrdiff_t(n));
    // Shorter cuts do not hold the whole size field, and writing it would run past the vector. A
    // cut at 49 loses only JUNK's pad and the data chunk; the missing pad is allowed, so the lack
    // of data must refuse it.
    if (n >= 8)
      for (int i = 0; i < 4; ++i) cut[4 + i] = uint8_t((n - 8) >> (8 * i));
    EXPECT_THROW(ReadWav(cut), EWavError) << "cut at " << n;
  }
}

}  // namespace
