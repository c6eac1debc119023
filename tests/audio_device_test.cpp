// The sound output as the game sees it: Audio::Open on SDL's disk driver (the mix written to
// a file in real time, no sound card needed), on a driver that does not exist, and with sound
// files that cannot be read; the offline mixer the replay tool pulls.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/audio.h"
#include "tests/test_support.h"

namespace {

void Put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

// A plain 16-bit PCM WAV file.
void WriteWav(const std::string& path, int channels, const std::vector<int16_t>& samples, int bits = 16) {
  std::vector<uint8_t> b = {'R', 'I', 'F', 'F'};
  Put32(b, uint32_t(36 + 2 * samples.size()));
  for (char c : std::string("WAVEfmt ")) b.push_back(uint8_t(c));
  Put32(b, 16);
  Put16(b, 1);
  Put16(b, uint32_t(channels));
  Put32(b, 48000);
  Put32(b, uint32_t(48000 * channels * bits / 8));
  Put16(b, uint32_t(channels * bits / 8));
  Put16(b, uint32_t(bits));
  for (char c : std::string("data")) b.push_back(uint8_t(c));
  Put32(b, uint32_t(2 * samples.size()));
  for (int16_t s : samples) Put16(b, uint16_t(s));
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

// A recognisable mono sound: a ramp that never touches 0.
std::vector<int16_t> Signature() {
  std::vector<int16_t> s(2400);
  for (size_t i = 0; i < s.size(); ++i) s[i] = int16_t(100 + 7 * int(i));
  return s;
}

class AudioTest : public testing::Test {
 protected:
  void SetUp() override {
    tone_ = dir_.Str() + "tone.wav";
    WriteWav(tone_, 1, Signature());
    ambience_ = dir_.Str() + "ambience.wav";
    WriteWav(ambience_, 2, std::vector<int16_t>(9600, 300));
  }
  void TearDown() override {
    Audio::Close();
    Audio::SetVolumes(TVolumes{});
    UnsetEnv("SDL_AUDIODRIVER");
    UnsetEnv("SDL_DISKAUDIOFILE");
  }
  TTempDir dir_;
  std::string tone_, ambience_;
};

std::vector<int16_t> ReadSamples(const std::string& path) {
  const std::vector<uint8_t> bytes = ReadBytes(path);
  std::vector<int16_t> samples(bytes.size() / 2);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = int16_t(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  return samples;
}

// What the disk driver has written once the signature sound, played hard left, has had time to
// reach it (real time: the sound lasts 50 ms; a slow machine gets a few seconds); `start` is
// where the first sound begins. Closes the sound output.
std::vector<int16_t> DeviceOutput(const std::string& out, size_t* start) {
  std::vector<int16_t> samples;
  *start = 0;
#ifdef _WIN32
  // On Windows SDL opens the file without sharing it, so nothing can read it while the device
  // writes: once half a second has been written (48000 frames of 4 bytes a second), the device
  // is closed and the file read.
  for (int wait = 0; wait < 300; ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::error_code error;
    const auto size = std::filesystem::file_size(out, error);
    if (!error && size >= 48000 * 4 / 2) break;
  }
  Audio::Close();
  samples = ReadSamples(out);
  while (*start + 1 < samples.size() && samples[*start] == 0) *start += 2;
#else
  for (int wait = 0; wait < 300; ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    samples = ReadSamples(out);
    *start = 0;
    while (*start + 1 < samples.size() && samples[*start] == 0) *start += 2;
    if (samples.size() >= *start + 2 * Signature().size()) break;
  }
  Audio::Close();
#endif
  return samples;
}

// The signature sound, hard left, arrived intact on the left channel with the right silent;
// at half volume every sample is half, to within the rounding of one step.
void ExpectSignatureAt(const std::vector<int16_t>& samples, size_t start, bool halved = false) {
  const std::vector<int16_t> expected = Signature();
  ASSERT_GE(samples.size(), start + 2 * expected.size()) << "the device wrote too little";
  for (size_t i = 0; i < expected.size(); ++i) {
    if (halved) {
      ASSERT_NEAR(samples[start + 2 * i], expected[i] / 2.0, 1.0) << "frame " << i;
    } else {
      ASSERT_EQ(samples[start + 2 * i], expected[i]) << "frame " << i;
    }
    ASSERT_EQ(samples[start + 2 * i + 1], 0) << "frame " << i;
  }
  EXPECT_EQ(samples[start + 2 * expected.size()], 0) << "the sound ends";
}

// The disk driver writes what the device would play.
TEST_F(AudioTest, TheDeviceWritesThePlayedSound) {
  const std::string out = dir_.Str() + "device.raw";
  SetEnv("SDL_AUDIODRIVER", "disk");
  SetEnv("SDL_DISKAUDIOFILE", out.c_str());
  ASSERT_EQ(Audio::Open({tone_, ambience_}), "");
  EXPECT_TRUE(Audio::IsOpen());
  Audio::Play(0, 1.0f, -1.0f, TSoundGroup::World);
  size_t start = 0;
  const std::vector<int16_t> samples = DeviceOutput(out, &start);
  EXPECT_FALSE(Audio::IsOpen());
  ExpectSignatureAt(samples, start);
}

// Volumes set while sound is off are kept: the device opened next plays the signature at
// half its amplitude (master at half), and the volumes read back as set, out-of-range ones
// clamped.
TEST_F(AudioTest, HalfTheMasterVolumeIsHalfTheAmplitudeOnTheDevice) {
  const std::string out = dir_.Str() + "device.raw";
  SetEnv("SDL_AUDIODRIVER", "disk");
  SetEnv("SDL_DISKAUDIOFILE", out.c_str());
  Audio::SetVolumes({50, 130, -5});
  EXPECT_EQ(Audio::Volumes(), (TVolumes{50, 100, 0}));
  ASSERT_EQ(Audio::Open({tone_, ambience_}), "");
  Audio::PlayLoop(1, 1.0f, TSoundGroup::World, TSoundKind::Ambience);  // silent: ambience at 0
  Audio::Play(0, 1.0f, -1.0f, TSoundGroup::World);
  size_t start = 0;
  const std::vector<int16_t> samples = DeviceOutput(out, &start);
  ExpectSignatureAt(samples, start, true);
  EXPECT_EQ(Audio::Volumes(), (TVolumes{50, 100, 0})) << "Close keeps the volumes";
}

// A sound played while the device is gone waits in the mixer and is heard on the device that
// comes next (the disk driver starts its file afresh).
TEST_F(AudioTest, ASoundPlayedWhileTheDeviceIsGoneIsHeardOnTheNextOne) {
  const std::string out = dir_.Str() + "device.raw";
  SetEnv("SDL_AUDIODRIVER", "disk");
  SetEnv("SDL_DISKAUDIOFILE", out.c_str());
  ASSERT_EQ(Audio::Open({tone_, ambience_}), "");
  ASSERT_NE(Audio::DeviceRemoved(Audio::DeviceId()), "");
  Audio::Play(0, 1.0f, -1.0f, TSoundGroup::World);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_EQ(Audio::DeviceAdded(), "Sound is on again: an audio device was added");
  size_t start = 0;
  const std::vector<int16_t> samples = DeviceOutput(out, &start);
  ExpectSignatureAt(samples, start);
}

// No device: one line says why, and every call is harmless.
TEST_F(AudioTest, WithoutADeviceTheGameIsSilentAndEveryCallHarmless) {
  SetEnv("SDL_AUDIODRIVER", "nonexistent");
  const std::string why = Audio::Open({tone_});
  EXPECT_EQ(why.rfind("Sound is off: no audio device (", 0), 0u) << why;
  EXPECT_GT(why.size(), std::string("Sound is off: no audio device ()").size()) << "SDL's reason is given";
  EXPECT_EQ(why.find('\n'), std::string::npos);
  EXPECT_FALSE(Audio::IsOpen());
  Audio::Play(0, 1.0f, 0.0f, TSoundGroup::World);
  Audio::PlayLoop(0, 1.0f, TSoundGroup::World);
  Audio::PauseGroup(TSoundGroup::World);
  Audio::ResumeGroup(TSoundGroup::World);
  Audio::StopGroup(TSoundGroup::Interface);
  Audio::SetMuted(true);
  EXPECT_FALSE(Audio::Muted());
  std::vector<int16_t> out(64, 99);
  Audio::MixOffline(out.data(), 32);
  EXPECT_EQ(out, std::vector<int16_t>(64, 0));
  Audio::Close();
  EXPECT_FALSE(Audio::IsOpen());
}

TEST_F(AudioTest, ASoundFileThatCannotBeReadIsNamedWithTheReason) {
  const std::string eightBit = dir_.Str() + "eight.wav";
  WriteWav(eightBit, 1, {1, 2, 3, 4}, 8);
  const std::string notWav = dir_.Str() + "text.wav";
  std::ofstream(notWav) << "hello";
  const std::string missing = dir_.Str() + "missing.wav";
  const struct {
    std::string path, line;
  } cases[] = {
      {eightBit,
       "Sound is off: \"" + eightBit + "\" is not a 16-bit PCM WAV at 48000 Hz (it has 8 bits per sample)"},
      {notWav, "Sound is off: \"" + notWav + "\" is too short to be a WAV file"},
      {missing, "Sound is off: Cannot open \"" + missing + "\": No such file or directory"},
  };
  for (const auto& c : cases) {
    for (bool offline : {false, true}) {
      SCOPED_TRACE(c.path + (offline ? " offline" : " with a device"));
      SetEnv("SDL_AUDIODRIVER", "disk");
      SetEnv("SDL_DISKAUDIOFILE", "/dev/null");
      const std::vector<std::string> paths = {tone_, c.path, ambience_};
      EXPECT_EQ(offline ? Audio::OpenOffline(paths) : Audio::Open(paths), c.line);
      EXPECT_FALSE(Audio::IsOpen());
    }
  }
}

// Offline, the caller pulls the mix: the replay tool's way to hear a game without a device.
TEST_F(AudioTest, OfflineMixingIsPulledByTheCaller) {
  ASSERT_EQ(Audio::OpenOffline({tone_, ambience_}), "");
  EXPECT_TRUE(Audio::IsOpen());
  Audio::Play(0, 1.0f, 1.0f, TSoundGroup::Interface);
  Audio::PlayLoop(1, 0.5f, TSoundGroup::World);
  std::vector<int16_t> out(2 * 100);
  Audio::MixOffline(out.data(), 100);
  const std::vector<int16_t> expected = Signature();
  for (int i = 0; i < 100; ++i) {
    ASSERT_EQ(out[2 * i], 150) << i;
    ASSERT_EQ(out[2 * i + 1], expected[i] + 150) << i;
  }
  Audio::SetMuted(true);
  EXPECT_TRUE(Audio::Muted());
  Audio::MixOffline(out.data(), 100);
  EXPECT_EQ(out, std::vector<int16_t>(200, 0));
  Audio::SetMuted(false);
  Audio::StopGroup(TSoundGroup::World);
  Audio::MixOffline(out.data(), 100);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], expected[200]);
  // Reopening starts afresh: nothing playing, not muted.
  Audio::SetMuted(true);
  ASSERT_EQ(Audio::OpenOffline({tone_}), "");
  EXPECT_FALSE(Audio::Muted());
  Audio::MixOffline(out.data(), 100);
  EXPECT_EQ(out, std::vector<int16_t>(200, 0));
}

}  // namespace
