/*
 * Generators return fresh buffers, filters and envelopes then shape them, and the mixing functions
 * combine the results and convert them to 16-bit samples. Noise generators and filters carry their
 * state from one sample to the next, so samples must be fed in time order and each stream needs
 * its own object. The buffer-wide filter functions build a new filter per call and so start from
 * silence. Values may exceed full scale between steps, since clipping happens only in the
 * conversion to PCM.
 */
#include "tools/sound/sound_synth.h"

#include <algorithm>
#include <cmath>

#include "game/sound_files.h"

int Samples(double seconds) {
  return static_cast<int>(std::lround(seconds * kSoundRate));
}

double SampleRate() {
  return kSoundRate;
}

// ---------------------------------------------------------------------------------------------
// Noise

TNoise::TNoise(uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}

// Each shift step is invertible, so a non-zero state never turns into zero. Every draw advances
// the same state, so an extra call anywhere changes all later values of that generator.
uint32_t TNoise::Next() {
  uint32_t x = state_;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  return state_ = x;
}

double TNoise::Uniform() {
  return Next() * (1.0 / 4294967296.0);
}

float TNoise::White() {
  return static_cast<float>(Uniform() * 2 - 1);
}

double TNoise::Range(double lo, double hi) {
  return lo + (hi - lo) * Uniform();
}

TBuffer WhiteNoise(int count, uint32_t seed) {
  TNoise noise(seed);
  TBuffer out(count);
  for (float& s : out) s = noise.White();
  return out;
}

// ---------------------------------------------------------------------------------------------
// Oscillators

TBuffer GlideSine(int count, double from, double to) {
  // The logarithm of the frequency moves by an equal step per sample, and count - 1 steps make the
  // last sample land on `to`: 100 to 400 Hz over three samples gives 100, 200, 400. Both
  // frequencies must be positive. A single sample has no step, hence the guard against dividing by
  // zero.
  const double ratio = count > 1 ? std::log(to / from) / (count - 1) : 0;
  return SweptSine(count, [&](int i) { return from * std::exp(ratio * i); });
}

TBuffer Harmonics(int count, double freq, double to, int harmonics, double (*weight)(int)) {
  TBuffer out(count, 0.0f);
  const double ratio = count > 1 ? std::log(to / freq) / (count - 1) : 0;
  std::vector<double> phase(harmonics + 1, 0.0);
  for (int i = 0; i < count; ++i) {
    const double f = freq * std::exp(ratio * i);
    double sum = 0;
    for (int k = 1; k <= harmonics; ++k) {
      const double fk = f * k;
      // A harmonic too close to half the sample rate is muted, but its phase still advances below,
      // so it comes back in step with the others when a downward glide brings it under the limit.
      if (fk < SampleRate() * 0.45) sum += weight(k) * std::sin(phase[k]);
      phase[k] += 2 * kPi * fk / SampleRate();
    }
    out[i] = static_cast<float>(sum);
  }
  return out;
}

double SawWeight(int k) {
  return 1.0 / k;
}
double SquareWeight(int k) {
  return (k & 1) ? 1.0 / k : 0.0;
}
double TriangleWeight(int k) {
  return (k & 1) ? 1.0 / (double(k) * k) : 0.0;
}

// ---------------------------------------------------------------------------------------------
// Filters

TOnePole::TOnePole(double cutoff) {
  SetCutoff(cutoff);
}

void TOnePole::SetCutoff(double cutoff) {
  // Only the coefficient changes and z_ is kept, so the cutoff can move in mid-stream without
  // resetting the output. A cutoff of 0 gives a_ = 0, which freezes the output.
  a_ = 1 - std::exp(-2 * kPi * cutoff / SampleRate());
}

float TOnePole::LowPass(float x) {
  z_ += a_ * (x - z_);
  return static_cast<float>(z_);
}

namespace {

struct TCookbook {
  double cosw, alpha;
  TCookbook(double f, double q) {
    // Capping the frequency just under half the rate keeps w below pi, so sin(w) and with it alpha
    // stay positive for positive f and q, which the filters need for stability.
    const double w = 2 * kPi * std::min(f, SampleRate() * 0.49) / SampleRate();
    cosw = std::cos(w);
    alpha = std::sin(w) / (2 * q);
  }
};

}  // namespace

TBiquad TBiquad::LowPass(double cutoff, double q) {
  const TCookbook c(cutoff, q);
  const double a0 = 1 + c.alpha;
  TBiquad f;
  f.b0_ = (1 - c.cosw) / 2 / a0;
  f.b1_ = (1 - c.cosw) / a0;
  f.b2_ = f.b0_;
  f.a1_ = -2 * c.cosw / a0;
  f.a2_ = (1 - c.alpha) / a0;
  return f;
}

TBiquad TBiquad::HighPass(double cutoff, double q) {
  const TCookbook c(cutoff, q);
  const double a0 = 1 + c.alpha;
  TBiquad f;
  f.b0_ = (1 + c.cosw) / 2 / a0;
  f.b1_ = -(1 + c.cosw) / a0;
  f.b2_ = f.b0_;
  f.a1_ = -2 * c.cosw / a0;
  f.a2_ = (1 - c.alpha) / a0;
  return f;
}

TBiquad TBiquad::BandPass(double centre, double q) {
  const TCookbook c(centre, q);
  const double a0 = 1 + c.alpha;
  TBiquad f;
  f.b0_ = c.alpha / a0;
  f.b1_ = 0;
  f.b2_ = -c.alpha / a0;
  f.a1_ = -2 * c.cosw / a0;
  f.a2_ = (1 - c.alpha) / a0;
  return f;
}

TBiquad TBiquad::Peak(double centre, double q, double gainDb) {
  const TCookbook c(centre, q);
  // The factor a acts once in the numerator and once in the denominator, so the gain at the centre
  // is a squared; hence 40 rather than 20. For 12 dB, a is about 2 and the gain about 4. At 0 dB
  // both halves match and the signal passes unchanged.
  const double a = std::pow(10.0, gainDb / 40);
  const double a0 = 1 + c.alpha / a;
  TBiquad f;
  f.b0_ = (1 + c.alpha * a) / a0;
  f.b1_ = -2 * c.cosw / a0;
  f.b2_ = (1 - c.alpha * a) / a0;
  f.a1_ = -2 * c.cosw / a0;
  f.a2_ = (1 - c.alpha / a) / a0;
  return f;
}

float TBiquad::Process(float x) {
  const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
  // The older value must be moved before the newer one is overwritten. History stays in double,
  // and only the returned sample is narrowed to float.
  x2_ = x1_;
  x1_ = x;
  y2_ = y1_;
  y1_ = y;
  return static_cast<float>(y);
}

TStateVariable::TOut TStateVariable::Process(float x, double cutoff) {
  // The cap keeps the tangent's argument well short of pi/2, where it would blow up. Coefficients
  // are recomputed per sample, while ic1_ and ic2_ hold integrator states that stay meaningful
  // when the cutoff moves.
  const double g = std::tan(kPi * std::min(cutoff, SampleRate() * 0.45) / SampleRate());
  const double a1 = 1 / (1 + g * (g + k_)), a2 = g * a1, a3 = g * a2;
  const double v3 = x - ic2_;
  const double v1 = a1 * ic1_ + a2 * v3;
  const double v2 = ic2_ + a2 * ic1_ + a3 * v3;
  ic1_ = 2 * v1 - ic1_;
  ic2_ = 2 * v2 - ic2_;
  return {static_cast<float>(v2), static_cast<float>(v1), static_cast<float>(x - k_ * v1 - v2)};
}

void LowPass(TBuffer& b, double cutoff, double q) {
  TBiquad f = TBiquad::LowPass(cutoff, q);
  Filter(b, f);
}

void HighPass(TBuffer& b, double cutoff, double q) {
  TBiquad f = TBiquad::HighPass(cutoff, q);
  Filter(b, f);
}

void BandPass(TBuffer& b, double centre, double q) {
  TBiquad f = TBiquad::BandPass(centre, q);
  Filter(b, f);
}

// ---------------------------------------------------------------------------------------------
// Envelopes

TBuffer AttackDecay(int count, double attack, double decay) {
  TBuffer env(count);
  const double rise = attack * SampleRate(), fall = std::exp(-1.0 / (decay * SampleRate()));
  double level = 1;
  for (int i = 0; i < count; ++i) {
    // With no attack this branch is never taken, so nothing is divided by zero and the first
    // sample is 1. The fall starts from 1 at the first sample past the rise and reaches about 0.37
    // after `decay` seconds.
    if (i < rise) {
      env[i] = static_cast<float>(i / rise);
    } else {
      env[i] = static_cast<float>(level);
      level *= fall;
    }
  }
  return env;
}

TBuffer AttackHoldRelease(int count, double attack, double hold, double release) {
  TBuffer env(count, 0.0f);
  const double a = attack * SampleRate(), h = hold * SampleRate(), r = release * SampleRate();
  for (int i = 0; i < count; ++i) {
    double g;
    // A stage of zero length fails its test and is skipped, so neither division sees a zero.
    if (i < a)
      g = i / a;
    else if (i < a + h)
      g = 1;
    else if (i < a + h + r)
      g = 1 - (i - a - h) / r;
    else
      g = 0;
    env[i] = static_cast<float>(g);
  }
  return env;
}

void Apply(TBuffer& b, const TBuffer& env) {
  for (size_t i = 0; i < b.size(); ++i) b[i] *= i < env.size() ? env[i] : 0.0f;
}

void FadeEdges(TBuffer& b, double fadeIn, double fadeOut) {
  const int n = static_cast<int>(b.size());
  // Fades longer than the buffer are cut to its length; where the two overlap, both gains apply.
  const int in = std::min(n, Samples(fadeIn)), out = std::min(n, Samples(fadeOut));
  for (int i = 0; i < in; ++i) b[i] *= static_cast<float>(0.5 - 0.5 * std::cos(kPi * i / in));
  for (int i = 0; i < out; ++i) b[n - 1 - i] *= static_cast<float>(0.5 - 0.5 * std::cos(kPi * i / out));
}

// ---------------------------------------------------------------------------------------------
// Mixing

void MixInto(TBuffer& dst, const TBuffer& src, double gain, int at) {
  if (dst.size() < at + src.size()) dst.resize(at + src.size(), 0.0f);
  for (size_t i = 0; i < src.size(); ++i) dst[at + i] += static_cast<float>(src[i] * gain);
}

float PeakOf(const TBuffer& b) {
  float peak = 0;
  for (float s : b) peak = std::max(peak, std::fabs(s));
  return peak;
}

void NormalizePeak(TBuffer& b, double dbfs) {
  const float peak = PeakOf(b);
  // Silence has no peak to scale from, and dividing by it would turn the samples into NaN.
  if (peak == 0) return;
  const double gain = std::pow(10.0, dbfs / 20) / peak;
  for (float& s : b) s = static_cast<float>(s * gain);
}

void Saturate(TBuffer& b, double drive) {
  // Dividing by tanh(drive) keeps an input of 1 at 1, while quiet samples grow: at drive 2 by
  // about 2.07. The drive must not be zero.
  const double norm = 1 / std::tanh(drive);
  for (float& s : b) s = static_cast<float>(std::tanh(drive * s) * norm);
}

int16_t ToPcm16(float x) {
  // Clamping comes before rounding so the narrowing cast cannot overflow. An input of -1 gives
  // -32767, and only values beyond it reach -32768.
  const double v = std::clamp(static_cast<double>(x) * 32767.0, -32768.0, 32767.0);
  return static_cast<int16_t>(std::lround(v));
}

std::vector<int16_t> ToPcm16(const TBuffer& b) {
  std::vector<int16_t> out(b.size());
  for (size_t i = 0; i < b.size(); ++i) out[i] = ToPcm16(b[i]);
  return out;
}

std::vector<int16_t> InterleavePcm16(const TBuffer& left, const TBuffer& right) {
  // The shorter channel is padded with silence, so frames stay whole.
  const size_t n = std::max(left.size(), right.size());
  std::vector<int16_t> out(n * 2);
  for (size_t i = 0; i < n; ++i) {
    out[2 * i] = ToPcm16(i < left.size() ? left[i] : 0.0f);
    out[2 * i + 1] = ToPcm16(i < right.size() ? right[i] : 0.0f);
  }
  return out;
}
