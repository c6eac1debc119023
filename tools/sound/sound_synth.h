// The building blocks of the game's sounds: a seeded noise source, oscillators, filters,
// envelopes and buffer arithmetic. Everything works on mono float buffers at kSoundRate, with
// full scale at +-1. Nothing here reads a clock or a global generator, so a sound made from
// these is the same on every run.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

using TBuffer = std::vector<float>;

inline constexpr double kPi = 3.14159265358979323846;

// Samples in `seconds` at the sound rate, rounded to nearest.
int Samples(double seconds);
double SampleRate();

// ---------------------------------------------------------------------------------------------
// Noise

// A 32-bit xorshift generator with a fixed algorithm (Marsaglia's 13/17/5 triple). Zero seeds
// are mapped to a fixed non-zero one, since zero is the generator's one fixed point.
class TNoise {
 public:
  explicit TNoise(uint32_t seed);
  uint32_t Next();
  double Uniform();  // [0, 1)
  float White();     // [-1, 1)
  double Range(double lo, double hi);

 private:
  uint32_t state_;
};

// `count` samples of white noise from its own generator.
TBuffer WhiteNoise(int count, uint32_t seed);

// ---------------------------------------------------------------------------------------------
// Oscillators

// A sine whose frequency may change every sample; the phase runs on, so sweeps have no
// jumps. `freq(i)` is called once per sample.
template <class F>
TBuffer SweptSine(int count, F freq, double phase = 0) {
  TBuffer out(count);
  for (int i = 0; i < count; ++i) {
    out[i] = static_cast<float>(std::sin(phase));
    phase += 2 * kPi * freq(i) / SampleRate();
  }
  return out;
}
// A sine gliding exponentially from `from` to `to` Hz over `count` samples.
TBuffer GlideSine(int count, double from, double to);
// A tone of harmonics 1..`harmonics` at `freq`, harmonic k weighted by weights(k), all
// below the Nyquist frequency (so no aliasing), with an optional exponential glide to `to`.
TBuffer Harmonics(int count, double freq, double to, int harmonics, double (*weight)(int));
// Common harmonic weights: 1/k for a sawtooth, 1/k on odd k for a square, 1/k^2 on odd k for a triangle.
double SawWeight(int k);
double SquareWeight(int k);
double TriangleWeight(int k);

// ---------------------------------------------------------------------------------------------
// Filters

// A one-pole smoother: low pass at `cutoff` Hz; HighPass returns the input minus it.
class TOnePole {
 public:
  explicit TOnePole(double cutoff);
  void SetCutoff(double cutoff);
  float LowPass(float x);
  float HighPass(float x) { return x - LowPass(x); }

 private:
  double a_ = 0, z_ = 0;
};

// A second-order section with the usual audio cookbook designs, run in direct form I.
class TBiquad {
 public:
  static TBiquad LowPass(double cutoff, double q);
  static TBiquad HighPass(double cutoff, double q);
  static TBiquad BandPass(double centre, double q);  // peak gain 1
  static TBiquad Peak(double centre, double q, double gainDb);
  float Process(float x);

 private:
  double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// A state-variable filter (trapezoidal integrators) whose cutoff may move every sample
// without blowing up: used for the swept noise of the wind and the death cry.
class TStateVariable {
 public:
  explicit TStateVariable(double q) : k_(1.0 / q) {}
  struct TOut {
    float Low, Band, High;
  };
  TOut Process(float x, double cutoff);

 private:
  double k_;
  double ic1_ = 0, ic2_ = 0;
};

// Runs a whole buffer through a filter in place.
template <class F>
void Filter(TBuffer& b, F& f) {
  for (float& s : b) s = f.Process(s);
}
void LowPass(TBuffer& b, double cutoff, double q = 0.7071);
void HighPass(TBuffer& b, double cutoff, double q = 0.7071);
void BandPass(TBuffer& b, double centre, double q);

// ---------------------------------------------------------------------------------------------
// Envelopes, all as gain per sample

// Linear rise over `attack` seconds, then exponential fall with time constant `decay`.
TBuffer AttackDecay(int count, double attack, double decay);
// Linear rise, hold, linear fall (seconds); zero after.
TBuffer AttackHoldRelease(int count, double attack, double hold, double release);
// Multiplies `b` by `env` sample by sample (the shorter length wins; the rest is zeroed).
void Apply(TBuffer& b, const TBuffer& env);
// Half-cosine fades over the first and last `seconds` so a sound starts and ends at zero.
void FadeEdges(TBuffer& b, double fadeIn, double fadeOut);

// ---------------------------------------------------------------------------------------------
// Mixing

// Adds `src` times `gain` into `dst` starting at sample `at`, growing `dst` when needed.
void MixInto(TBuffer& dst, const TBuffer& src, double gain = 1, int at = 0);
float PeakOf(const TBuffer& b);
// Scales so the largest magnitude is `dbfs` below full scale (a silent buffer stays silent).
void NormalizePeak(TBuffer& b, double dbfs);
// A gentle saturation that rounds off peaks: tanh(drive x) / tanh(drive).
void Saturate(TBuffer& b, double drive);
// Float to 16 bits, rounded to nearest, clipped.
int16_t ToPcm16(float x);
std::vector<int16_t> ToPcm16(const TBuffer& b);
// Two channels into frames of (left, right).
std::vector<int16_t> InterleavePcm16(const TBuffer& left, const TBuffer& right);
