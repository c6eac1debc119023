// The synthesized sounds of snd/: each within its designed length, level and brightness; the
// relations the player hears (the own shot loudest, the ambience far below it, a hit on the
// player unlike a hit on an enemy, the win rising and the loss falling); gunshots that are
// bursts and not beeps; an ambience that loops without a seam; WAV files that are well formed
// and the bytes committed for them. The measuring tools are checked on known signals first.
#include "tools/sound/sounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <filesystem>
#include <iterator>
#include <map>
#include <set>
#include <stdexcept>

#include "game/sound_files.h"
#include "tests/test_support.h"
#include "tools/sound/sound_analysis.h"
#include "tools/sound/sound_synth.h"
#include "tools/sound/wav_writer.h"

namespace {

std::vector<float> SineWave(double hz, double amplitude, int count) {
  std::vector<float> s(count);
  for (int i = 0; i < count; ++i)
    s[i] = static_cast<float>(amplitude * std::sin(2 * kPi * hz * i / kSoundRate));
  return s;
}

// Peak gain of a filter for a sine, measured after it has settled.
double SineGain(TBiquad filter, double hz) {
  const std::vector<float> in = SineWave(hz, 1, kSoundRate / 4);
  float peak = 0;
  for (size_t i = 0; i < in.size(); ++i) {
    const float y = filter.Process(in[i]);
    if (i > in.size() / 2) peak = std::max(peak, std::fabs(y));
  }
  return peak;
}

TEST(SoundAnalysis, MeasuresKnownSignals) {
  const std::vector<float> sine = SineWave(1000, 1, kSoundRate);
  std::vector<int16_t> pcm = ToPcm16(sine);
  EXPECT_NEAR(PeakDbfs(pcm), 0, 0.01);
  EXPECT_NEAR(RmsDbfs(pcm), -3.01, 0.02);
  EXPECT_EQ(PeakDbfs(std::vector<int16_t>(100, 0)), -INFINITY);
  EXPECT_NEAR(DominantFrequency(sine, kSoundRate, 4800, 4800), 1000, 2);
  EXPECT_NEAR(SpectralCentroid(sine, kSoundRate), 1000, 30);
  EXPECT_NEAR(BandEnergyShare(sine, kSoundRate, 900, 1100), 1, 0.01);

  // 1500 Hz falls exactly on bin 32 of a 1024-point frame: a full-scale sine reads 1 there.
  const TSpectra s = ShortTimeSpectra(SineWave(1500, 1, 4096), 1024, 1024, 1024, kSoundRate);
  ASSERT_EQ(s.Magnitude.size(), 4u);
  EXPECT_NEAR(s.Magnitude[1][32], 1, 0.01);
  EXPECT_LT(s.Magnitude[1][100], 1e-4);

  // Stereo frames are averaged; the FFT refuses sizes it cannot do.
  const std::vector<float> mixed = MonoMix({32767, -32767, 16384, 16384}, 2);
  ASSERT_EQ(mixed.size(), 2u);
  EXPECT_EQ(mixed[0], 0);
  EXPECT_NEAR(mixed[1], 0.5, 1e-4);
  std::vector<std::complex<double>> odd(12);
  EXPECT_THROW(Fft(odd), std::invalid_argument);
}

TEST(SoundSynth, FiltersPassAndStopWhereDesigned) {
  const struct {
    const char* What;
    TBiquad Filter;
    double Hz, MinGain, MaxGain;
  } cases[] = {
      {"low pass, below", TBiquad::LowPass(1000, 0.7071), 100, 0.98, 1.02},
      {"low pass, above", TBiquad::LowPass(1000, 0.7071), 10000, 0, 0.02},
      {"high pass, below", TBiquad::HighPass(1000, 0.7071), 100, 0, 0.02},
      {"high pass, above", TBiquad::HighPass(1000, 0.7071), 10000, 0.98, 1.02},
      {"band pass, centre", TBiquad::BandPass(2000, 4), 2000, 0.97, 1.02},
      {"band pass, off", TBiquad::BandPass(2000, 4), 500, 0, 0.1},
  };
  for (const auto& c : cases) {
    const double gain = SineGain(c.Filter, c.Hz);
    EXPECT_GE(gain, c.MinGain) << c.What;
    EXPECT_LE(gain, c.MaxGain) << c.What;
  }
  // The swept state-variable filter: its low output passes a low tone and stops a high one.
  TStateVariable svf(0.7071);
  float low = 0, high = 0;
  const std::vector<float> a = SineWave(100, 1, kSoundRate / 4), b = SineWave(10000, 1, kSoundRate / 4);
  for (size_t i = 0; i < a.size(); ++i) {
    const float ya = svf.Process(a[i], 1000).Low;
    if (i > a.size() / 2) low = std::max(low, std::fabs(ya));
  }
  TStateVariable svf2(0.7071);
  for (size_t i = 0; i < b.size(); ++i) {
    const float yb = svf2.Process(b[i], 1000).Low;
    if (i > b.size() / 2) high = std::max(high, std::fabs(yb));
  }
  EXPECT_NEAR(low, 1, 0.02);
  EXPECT_LT(high, 0.02);
}

TEST(SoundSynth, NoiseIsSeededAndSpread) {
  EXPECT_EQ(WhiteNoise(64, 7), WhiteNoise(64, 7));
  EXPECT_NE(WhiteNoise(64, 7), WhiteNoise(64, 8));
  EXPECT_NE(WhiteNoise(64, 0), std::vector<float>(64, 0.0f));  // zero is not a stuck seed
  const TBuffer n = WhiteNoise(48000, 3);
  double sum = 0, square = 0;
  for (float s : n) {
    sum += s;
    square += double(s) * s;
  }
  EXPECT_NEAR(sum / n.size(), 0, 0.01);
  EXPECT_NEAR(square / n.size(), 1.0 / 3, 0.01);  // uniform on [-1, 1)
}

// ---------------------------------------------------------------------------------------------
// The sounds

class SoundsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { sounds_ = new std::vector<TSynthSound>(SynthesizeSounds()); }
  static void TearDownTestSuite() {
    delete sounds_;
    sounds_ = nullptr;
  }
  static const TSynthSound& Get(TSound s) { return (*sounds_)[static_cast<int>(s)]; }
  static std::vector<float> Mono(TSound s) { return MonoMix(Get(s).Samples, Get(s).Channels); }
  static double Seconds(TSound s) { return double(Get(s).Samples.size() / Get(s).Channels) / kSoundRate; }
  static double Peak(TSound s) { return PeakDbfs(Get(s).Samples); }
  static double Rms(TSound s) { return RmsDbfs(Get(s).Samples); }

  static std::vector<TSynthSound>* sounds_;
};
std::vector<TSynthSound>* SoundsTest::sounds_ = nullptr;

TEST_F(SoundsTest, EachSoundIsWithinItsDesign) {
  const struct {
    TSound Sound;
    int Channels;
    double MinSeconds, MaxSeconds, MinPeak, MaxPeak, MinRms, MaxRms, MinCentroid, MaxCentroid;
  } designs[] = {
      {TSound::PlayerShot, 1, 0.3, 0.8, -1.5, -0.5, -22, -15, 3500, 9000},
      {TSound::EnemyShot, 1, 0.3, 0.9, -7, -3, -23, -15, 1500, 4500},
      {TSound::PlayerHit, 1, 0.2, 0.6, -5, -2, -24, -17, 900, 3000},
      {TSound::EnemyHit, 1, 0.1, 0.4, -9, -5, -25, -18, 100, 600},
      {TSound::EnemyDeath, 1, 0.3, 0.8, -7, -3, -24, -16, 600, 2500},
      {TSound::Footstep, 1, 0.06, 0.12, -20.5, -17.5, -40, -32, 1000, 5000},
      {TSound::RefusedClick, 1, 0.15, 0.25, -18, -12, -23, -16, 200, 800},
      {TSound::Win, 1, 1.0, 1.5, -8, -4, -23, -16, 600, 2000},
      {TSound::Lose, 1, 1.0, 1.5, -11, -7, -23, -16, 250, 900},
      {TSound::ButtonHover, 1, 0.01, 0.05, -27, -21, -44, -35, 2500, 7000},
      {TSound::ButtonPress, 1, 0.03, 0.1, -15, -9, -33, -25, 400, 2000},
      {TSound::Ambience, 2, 8, 12, -35, -20, -48, -40, 800, 4000},
  };
  ASSERT_EQ(sounds_->size(), static_cast<size_t>(kSoundCount));
  ASSERT_EQ(std::size(designs), static_cast<size_t>(kSoundCount));
  for (const auto& d : designs) {
    const TSynthSound& s = Get(d.Sound);
    SCOPED_TRACE(kSoundFiles[static_cast<int>(d.Sound)]);
    EXPECT_EQ(s.Name, kSoundFiles[static_cast<int>(d.Sound)]);
    EXPECT_EQ(s.Channels, d.Channels);
    EXPECT_EQ(s.Samples.size() % s.Channels, 0u);
    const double seconds = Seconds(d.Sound), peak = Peak(d.Sound), rms = Rms(d.Sound);
    const double centroid = SpectralCentroid(Mono(d.Sound), kSoundRate);
    EXPECT_GE(seconds, d.MinSeconds);
    EXPECT_LE(seconds, d.MaxSeconds);
    EXPECT_GE(peak, d.MinPeak);
    EXPECT_LE(peak, d.MaxPeak);
    EXPECT_GE(rms, d.MinRms);
    EXPECT_LE(rms, d.MaxRms);
    EXPECT_GE(centroid, d.MinCentroid);
    EXPECT_LE(centroid, d.MaxCentroid);
  }
}

TEST_F(SoundsTest, LevelsRankAsThePlayerHearsThem) {
  // The own shot is the loudest sound, the enemies' a few dB below it.
  for (int i = 0; i < kSoundCount; ++i) {
    if (i != static_cast<int>(TSound::PlayerShot)) {
      EXPECT_LE(Peak(static_cast<TSound>(i)), Peak(TSound::PlayerShot) - 1.5) << kSoundFiles[i];
    }
  }
  EXPECT_GE(Peak(TSound::PlayerShot) - Peak(TSound::EnemyShot), 2);
  EXPECT_LE(Peak(TSound::PlayerShot) - Peak(TSound::EnemyShot), 6);
  EXPECT_GE(Rms(TSound::PlayerShot), Rms(TSound::EnemyShot));
  // The ambience sits far under the action.
  EXPECT_LE(Rms(TSound::Ambience), Rms(TSound::PlayerShot) - 20);
  // A press is heard over a hover.
  EXPECT_GE(Peak(TSound::ButtonPress) - Peak(TSound::ButtonHover), 6);
  EXPECT_GT(Rms(TSound::ButtonPress), Rms(TSound::ButtonHover));
}

TEST_F(SoundsTest, GunshotsAreSharpBroadBurstsThatDecay) {
  for (TSound shot : {TSound::PlayerShot, TSound::EnemyShot}) {
    SCOPED_TRACE(kSoundFiles[static_cast<int>(shot)]);
    const std::vector<float> mono = Mono(shot);
    // The peak comes within the first 3 ms, and half of it within the first millisecond.
    const auto peakAt = std::max_element(mono.begin(), mono.end(),
                                         [](float a, float b) { return std::fabs(a) < std::fabs(b); });
    const float peak = std::fabs(*peakAt);
    EXPECT_LE(peakAt - mono.begin(), kSoundRate * 3 / 1000);
    const auto halfAt =
        std::find_if(mono.begin(), mono.end(), [&](float s) { return std::fabs(s) >= peak / 2; });
    EXPECT_LE(halfAt - mono.begin(), kSoundRate / 1000);
    // In 10 ms windows: still clearly sounding at 100 ms, 40 dB down somewhere between 150 ms
    // and the end, and never loud again after that.
    const std::vector<double> env = RmsEnvelope(mono, kSoundRate / 100);
    const double loudest = *std::max_element(env.begin(), env.end());
    EXPECT_GT(ToDb(env[10] / loudest), -30);
    const auto quiet =
        std::find_if(env.begin(), env.end(), [&](double r) { return ToDb(r / loudest) < -40; });
    ASSERT_NE(quiet, env.end());
    EXPECT_GE(quiet - env.begin(), 15);
    EXPECT_TRUE(std::all_of(quiet, env.end(), [&](double r) { return ToDb(r / loudest) < -30; }));
    // Broadband: real energy low, in the middle and high, none of it in one narrow band.
    EXPECT_GT(BandEnergyShare(mono, kSoundRate, 0, 300), 0.05);
    EXPECT_GT(BandEnergyShare(mono, kSoundRate, 300, 4000), 0.1);
    double widest = 0;
    for (double lo = 50; lo < 20000; lo *= 1.26)
      widest = std::max(widest, BandEnergyShare(mono, kSoundRate, lo, lo * 1.26));
    EXPECT_LT(widest, 0.5);
  }
  // The player's crack is the bright one.
  EXPECT_GT(BandEnergyShare(Mono(TSound::PlayerShot), kSoundRate, 4000, 24000), 0.03);
  EXPECT_GT(SpectralCentroid(Mono(TSound::PlayerShot), kSoundRate),
            1.25 * SpectralCentroid(Mono(TSound::EnemyShot), kSoundRate));
}

TEST_F(SoundsTest, HitsAndStingsAreToldApart) {
  // Hit yourself: a bright sting over the thud; hit an enemy: only the dull thud.
  const std::vector<float> player = Mono(TSound::PlayerHit), enemy = Mono(TSound::EnemyHit);
  EXPECT_GT(BandEnergyShare(player, kSoundRate, 1500, 6000), 0.1);
  EXPECT_LT(BandEnergyShare(enemy, kSoundRate, 1500, 6000), 0.01);
  EXPECT_GT(SpectralCentroid(player, kSoundRate), 4 * SpectralCentroid(enemy, kSoundRate));

  // The win climbs about an octave, the loss falls about a fifth, both from their first note.
  const auto pitch = [](const std::vector<float>& m, double from, double to) {
    return DominantFrequency(m, kSoundRate, static_cast<int>(from * kSoundRate),
                             static_cast<int>((to - from) * kSoundRate));
  };
  const std::vector<float> win = Mono(TSound::Win), lose = Mono(TSound::Lose);
  EXPECT_GT(pitch(win, 0.38, 0.6) / pitch(win, 0.01, 0.1), 1.8);
  EXPECT_LT(pitch(lose, 0.6, 0.9) / pitch(lose, 0.02, 0.25), 0.75);
  // The refusal's second note is lower than its first.
  const std::vector<float> no = Mono(TSound::RefusedClick);
  EXPECT_LT(pitch(no, 0.12, 0.2), pitch(no, 0.01, 0.08));
}

// How far the jump from the last frame back to the first stands out from the steps between
// neighbouring frames: the largest over the channels of |first - last| / median |step|.
double SeamJumpRatio(const std::vector<int16_t>& samples, int channels) {
  const size_t frames = samples.size() / channels;
  double worst = 0;
  for (int c = 0; c < channels; ++c) {
    std::vector<int> steps;
    for (size_t i = 1; i < frames; ++i)
      steps.push_back(std::abs(samples[i * channels + c] - samples[(i - 1) * channels + c]));
    std::nth_element(steps.begin(), steps.begin() + steps.size() / 2, steps.end());
    const double median = std::max(1, steps[steps.size() / 2]);
    worst = std::max(worst, std::abs(samples[c] - samples[(frames - 1) * channels + c]) / median);
  }
  return worst;
}

TEST_F(SoundsTest, AmbienceLoopsWithoutASeam) {
  const TSynthSound& a = Get(TSound::Ambience);
  EXPECT_LE(SeamJumpRatio(a.Samples, 2), 3);
  // No dip either: a loop faded out and in would have no jump but a hole. The ends play at
  // the level of the whole.
  const size_t edge = 2 * kSoundRate / 20;  // 50 ms of frames
  const std::vector<int16_t> head(a.Samples.begin(), a.Samples.begin() + edge),
      tail(a.Samples.end() - edge, a.Samples.end());
  EXPECT_NEAR(RmsDbfs(head), Rms(TSound::Ambience), 6);
  EXPECT_NEAR(RmsDbfs(tail), Rms(TSound::Ambience), 6);
  // The check has teeth: the same wind cut short anywhere jumps at its new end.
  for (double cut : {0.1, 1.0, 5.0}) {
    const std::vector<int16_t> cutShort(a.Samples.begin(),
                                        a.Samples.end() - 2 * static_cast<int>(cut * kSoundRate));
    EXPECT_GT(SeamJumpRatio(cutShort, 2), 3) << "cut " << cut << " s";
  }
  // Stereo, not the same channel twice.
  int differ = 0;
  for (size_t i = 0; i < a.Samples.size(); i += 2) differ += a.Samples[i] != a.Samples[i + 1];
  EXPECT_GT(differ, static_cast<int>(a.Samples.size() / 4));
}

// ---------------------------------------------------------------------------------------------
// Files

uint32_t Le(const std::vector<uint8_t>& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + i];
  return v;
}

std::string Tag(const std::vector<uint8_t>& b, size_t at) {
  return std::string(b.begin() + at, b.begin() + at + 4);
}

TEST_F(SoundsTest, FilesAreWellFormedWavesOfTheSamples) {
  const std::vector<TAssetFile> files = BuildSoundFiles();
  ASSERT_EQ(files.size(), static_cast<size_t>(kSoundCount));
  for (int i = 0; i < kSoundCount; ++i) {
    const std::vector<uint8_t>& b = files[i].Bytes;
    const TSynthSound& s = (*sounds_)[i];
    SCOPED_TRACE(kSoundFiles[i]);
    EXPECT_EQ(files[i].Name, kSoundFiles[i]);
    ASSERT_EQ(b.size(), 44 + 2 * s.Samples.size());
    EXPECT_EQ(Tag(b, 0), "RIFF");
    EXPECT_EQ(Le(b, 4, 4), b.size() - 8);
    EXPECT_EQ(Tag(b, 8), "WAVE");
    EXPECT_EQ(Tag(b, 12), "fmt ");
    EXPECT_EQ(Le(b, 16, 4), 16u);
    EXPECT_EQ(Le(b, 20, 2), 1u);  // PCM
    EXPECT_EQ(Le(b, 22, 2), static_cast<uint32_t>(s.Channels));
    EXPECT_EQ(Le(b, 24, 4), static_cast<uint32_t>(kSoundRate));
    EXPECT_EQ(Le(b, 28, 4), static_cast<uint32_t>(kSoundRate * 2 * s.Channels));
    EXPECT_EQ(Le(b, 32, 2), static_cast<uint32_t>(2 * s.Channels));
    EXPECT_EQ(Le(b, 34, 2), 16u);
    EXPECT_EQ(Tag(b, 36), "data");
    EXPECT_EQ(Le(b, 40, 4), b.size() - 44);
    bool same = true;
    for (size_t k = 0; k < s.Samples.size() && same; ++k)
      same = static_cast<int16_t>(Le(b, 44 + 2 * k, 2)) == s.Samples[k];
    EXPECT_TRUE(same) << "the data chunk holds the samples, little-endian";
  }
}

// The sounds' bytes as this synthesizer made them when they were last changed on purpose: any
// change to the synthesis, the sound design or the WAV writer changes one, and a build that
// makes other bytes (another compiler, other optimisations) fails here as well as in the test
// command's comparison of two builds' snd/. Change the table only with the sounds, in the same
// commit. Written files hold the built bytes.
TEST_F(SoundsTest, TheSynthesizerMakesTheCommittedBytes) {
  const std::map<std::string, std::string> committed = {
      {"ambience.wav", "2c741aee89f55326316a568b25ee406ee958ce856cd59e55aba2a7f2b581dcb2"},
      {"button_hover.wav", "82b14208cd1f67180cced008b86516f4da70b1418500b7300df80bdf0d630504"},
      {"button_press.wav", "ca11b81efe968200fd3d8f2d2842dd004208f84c0d22cd3259c862b345ecae71"},
      {"death.wav", "7e8b487ff73539e21b5ff6483e30839c07ffe3f0de8a30d64bce1b1070011e18"},
      {"enemy_hit.wav", "1ef077a1aa919f3e23f57bc13a24c9e5783b8d2a92893331ff79ee1cea7d73f0"},
      {"enemy_shot.wav", "5d708e1d4d3cb7fd45087f66e8e364b93979018421727c02e264d391ba450aa5"},
      {"lose.wav", "6a5822730b24f0e5a081ece62daf36d0ddff0173b9947992d1aca06ec299222a"},
      {"player_hit.wav", "bf646f65e6fadf2b9540565f15aa60aeb6bb2bff6ec2d24e2dba5f7a468ea0b7"},
      {"refused.wav", "97d6425022c81e97b8d0706c3e43483cc0775ebddf1cbd1acce1ef9f1e0c6fa5"},
      {"shot.wav", "7c58f66cfc277b70e75cf4e9b62a270e2b97035b0c90fdba1edcaacb219b4124"},
      {"step.wav", "cb68e3c638ac327d6e73596013fb03da6bb3bc89ba1df757a260513964dcbc0e"},
      {"win.wav", "b0f3eb3e382a0d6b4f9b275124d820bdf936df49b295ca367e50f93cf3c4a9e5"},
  };
  const std::vector<TAssetFile> files = BuildSoundFiles();
  TTempDir dir;
  WriteSoundFiles(dir.Str() + "snd");
  std::set<std::string> names;
  for (const TAssetFile& file : files) {
    SCOPED_TRACE(file.Name);
    names.insert(file.Name);
    EXPECT_EQ(ReadBytes(dir.Str() + "snd/" + file.Name), file.Bytes);
#ifndef _WIN32
    // A Windows build's snd/ is a Linux build's, where the synthesizer runs: the maths
    // library's last bits are each system's own, so the bytes are pinned on Linux only.
    ASSERT_TRUE(committed.count(file.Name));
    EXPECT_EQ(Sha256Hex(file.Bytes), committed.at(file.Name));
#endif
  }
  std::set<std::string> committedNames;
  for (const auto& entry : committed) committedNames.insert(entry.first);
  EXPECT_EQ(names, committedNames);
}

TEST(WavWriter, EdgeCases) {
  // No samples: a header and an empty data chunk.
  const std::vector<uint8_t> empty = EncodeWav16({}, 2, 48000);
  ASSERT_EQ(empty.size(), 44u);
  EXPECT_EQ(Le(empty, 4, 4), 36u);
  EXPECT_EQ(Le(empty, 40, 4), 0u);
  // Extremes come out as themselves, little-endian.
  const std::vector<uint8_t> extremes = EncodeWav16({-32768, 32767, -1}, 1, 22050);
  EXPECT_EQ(std::vector<uint8_t>(extremes.begin() + 44, extremes.end()),
            (std::vector<uint8_t>{0x00, 0x80, 0xFF, 0x7F, 0xFF, 0xFF}));
  EXPECT_EQ(Le(extremes, 24, 4), 22050u);
  // What a WAV file here cannot be.
  EXPECT_THROW(EncodeWav16({1, 2, 3}, 2, 48000), std::invalid_argument);  // half a frame
  EXPECT_THROW(EncodeWav16({1, 2, 3}, 3, 48000), std::invalid_argument);
  EXPECT_THROW(EncodeWav16({1, 2}, 0, 48000), std::invalid_argument);
  EXPECT_THROW(EncodeWav16({1, 2}, 1, 0), std::invalid_argument);
  // Rounding to 16 bits saturates instead of wrapping.
  EXPECT_EQ(ToPcm16(1.5f), 32767);
  EXPECT_EQ(ToPcm16(-1.5f), -32768);
  EXPECT_EQ(ToPcm16(-1.0f), -32767);  // full scale is symmetric
}

}  // namespace
