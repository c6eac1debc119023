/*
 * Measures a sound in two ways: levels and envelopes straight from the samples, and frequency
 * content through windowed Fourier transforms. The spectral measures take a mono float signal,
 * such as MonoMix makes from 16-bit samples, and go through ShortTimeSpectra, which runs Fft on
 * each frame. The centroid and the band share first sum the frames into one power spectrum; the
 * dominant frequency reads a single frame.
 */
#include "tools/sound/sound_analysis.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Periodic form, divided by n rather than n - 1: a Hann window of 4 is 0, 0.5, 1, 0.5.
std::vector<double> Window(int n, TWindow shape) {
  std::vector<double> w(n);
  for (int i = 0; i < n; ++i) {
    const double x = 2 * kPi * i / n;
    w[i] = shape == TWindow::Hann
               ? 0.5 - 0.5 * std::cos(x)
               : 0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) - 0.01168 * std::cos(3 * x);
  }
  return w;
}

// The power of every bin summed over frames of 2048 samples, half overlapping. The window's
// sidelobes sit 92 dB down, so a pure tone's leakage into far bins weighs nothing.
std::vector<double> LongTermPower(const std::vector<float>& mono, int rate, double* binHz) {
  const int size = 2048;
  const TSpectra s = ShortTimeSpectra(mono, size, size, size / 2, rate, TWindow::BlackmanHarris);
  *binHz = s.BinHz;
  std::vector<double> power(size / 2 + 1, 0.0);
  for (const std::vector<float>& frame : s.Magnitude)
    for (size_t b = 0; b < frame.size(); ++b) power[b] += double(frame[b]) * frame[b];
  return power;
}

}  // namespace

double ToDb(double amplitude) {
  return amplitude > 0 ? 20 * std::log10(amplitude) : -std::numeric_limits<double>::infinity();
}

double PeakDbfs(const std::vector<int16_t>& samples) {
  int peak = 0;
  // Widened before abs, since 32768 does not fit int16_t; a sample of -32768 therefore reads a
  // hair above 0 dB.
  for (int16_t s : samples) peak = std::max(peak, std::abs(int(s)));
  return ToDb(peak / 32767.0);
}

double RmsDbfs(const std::vector<int16_t>& samples) {
  if (samples.empty()) return ToDb(0);
  double sum = 0;
  for (int16_t s : samples) sum += double(s) * s;
  return ToDb(std::sqrt(sum / samples.size()) / 32767.0);
}

std::vector<float> MonoMix(const std::vector<int16_t>& samples, int channels) {
  // The division drops an incomplete last group: 7 stereo samples give 3 mono ones. channels must
  // be at least 1.
  std::vector<float> mono(samples.size() / channels);
  for (size_t i = 0; i < mono.size(); ++i) {
    double sum = 0;
    for (int c = 0; c < channels; ++c) sum += samples[i * channels + c];
    mono[i] = static_cast<float>(sum / channels / 32767.0);
  }
  return mono;
}

void Fft(std::vector<std::complex<double>>& data) {
  const size_t n = data.size();
  if (n == 0 || (n & (n - 1)) != 0) throw std::invalid_argument("FFT size must be a power of two");
  // Bit-reversal reordering, which the passes below rely on. j counts with the carry running down
  // from the top bit: for n = 8 it goes 4, 2, 6, 1, 5, 3, 7. Swapping only when i < j keeps a pair
  // from being swapped back.
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(data[i], data[j]);
  }
  // Each pass joins neighbouring transforms of len / 2 into ones of len.
  for (size_t len = 2; len <= n; len <<= 1) {
    const double angle = -2 * kPi / len;
    for (size_t k = 0; k < len / 2; ++k) {
      // Each twiddle computed directly rather than by repeated multiplication: no drift.
      const std::complex<double> w(std::cos(angle * k), std::sin(angle * k));
      for (size_t i = k; i < n; i += len) {
        const std::complex<double> u = data[i], v = data[i + len / 2] * w;
        data[i] = u + v;
        data[i + len / 2] = u - v;
      }
    }
  }
}

TSpectra ShortTimeSpectra(const std::vector<float>& mono, int windowSize, int fftSize, int hop, int rate,
                          TWindow shape) {
  if (windowSize <= 0 || hop <= 0 || fftSize < windowSize) throw std::invalid_argument("bad spectra layout");
  TSpectra s;
  s.WindowSize = windowSize;
  s.FftSize = fftSize;
  s.Hop = hop;
  s.BinHz = double(rate) / fftSize;
  const std::vector<double> window = Window(windowSize, shape);
  double windowSum = 0;
  for (double w : window) windowSum += w;
  // A real sine splits evenly between a bin and its mirror, hence the 2. Bin 0 and the top bin
  // have no mirror, so a constant 1 reads 2 there.
  const double scale = 2 / windowSum;
  // Rounded up, so the last frame still starts inside the sound: 2500 samples at hop 1024 give 3
  // frames.
  const int frames = mono.empty() ? 0 : static_cast<int>((mono.size() + hop - 1) / hop);
  std::vector<std::complex<double>> buf(fftSize);
  for (int f = 0; f < frames; ++f) {
    // Fft left the previous frame's spectrum here, and samples past the window or the end must be
    // zero.
    std::fill(buf.begin(), buf.end(), 0.0);
    for (int i = 0; i < windowSize; ++i) {
      const size_t at = size_t(f) * hop + i;
      if (at < mono.size()) buf[i] = mono[at] * window[i];
    }
    Fft(buf);
    std::vector<float> mag(fftSize / 2 + 1);
    for (int b = 0; b <= fftSize / 2; ++b) mag[b] = static_cast<float>(std::abs(buf[b]) * scale);
    s.Magnitude.push_back(std::move(mag));
  }
  return s;
}

double SpectralCentroid(const std::vector<float>& mono, int rate) {
  double binHz = 0;
  const std::vector<double> power = LongTermPower(mono, rate, &binHz);
  // Bins 60 dB under the strongest are left out: summed over a thousand bins, even a floor of
  // window leakage or 16-bit rounding noise would drag the mean up towards the middle.
  const double floor = *std::max_element(power.begin(), power.end()) * 1e-6;
  double weighted = 0, total = 0;
  for (size_t b = 0; b < power.size(); ++b) {
    if (power[b] < floor) continue;
    const double m = std::sqrt(power[b]);
    weighted += m * b * binHz;
    total += m;
  }
  return total > 0 ? weighted / total : 0;
}

double BandEnergyShare(const std::vector<float>& mono, int rate, double lowHz, double highHz) {
  double binHz = 0;
  const std::vector<double> power = LongTermPower(mono, rate, &binHz);
  double band = 0, total = 0;
  for (size_t b = 0; b < power.size(); ++b) {
    const double f = b * binHz;
    total += power[b];
    // Half-open, so adjoining bands never count a bin twice.
    if (f >= lowHz && f < highHz) band += power[b];
  }
  return total > 0 ? band / total : 0;
}

double DominantFrequency(const std::vector<float>& mono, int rate, int start, int length) {
  int fftSize = 1;
  while (fftSize < 4 * length) fftSize <<= 1;
  std::vector<float> part(mono.begin() + std::clamp(start, 0, int(mono.size())),
                          mono.begin() + std::clamp(start + length, 0, int(mono.size())));
  // part is at most length long and the hop is length, so there is one frame, or none if the range
  // lies outside the sound.
  const TSpectra s = ShortTimeSpectra(part, length, fftSize, length, rate);
  if (s.Magnitude.empty()) return 0;
  const std::vector<float>& m = s.Magnitude[0];
  // The end bins are left out so that both neighbours exist.
  const size_t best = std::max_element(m.begin() + 1, m.end() - 1) - m.begin();
  // A parabola through the peak bin and its neighbours, in log magnitude.
  const double a = std::log(m[best - 1] + 1e-12), b = std::log(m[best] + 1e-12),
               c = std::log(m[best + 1] + 1e-12);
  const double denom = a - 2 * b + c;
  // Logs of 1, 3, 2 give 0.5 * -1 / -3, a sixth of a bin upwards; three equal values keep the bin
  // itself.
  const double offset = denom != 0 ? 0.5 * (a - c) / denom : 0;
  return (best + offset) * s.BinHz;
}

std::vector<double> RmsEnvelope(const std::vector<float>& mono, int window) {
  std::vector<double> env;
  // window must be positive, or the loop would not advance.
  for (size_t at = 0; at < mono.size(); at += window) {
    const size_t end = std::min(mono.size(), at + window);
    double sum = 0;
    for (size_t i = at; i < end; ++i) sum += double(mono[i]) * mono[i];
    env.push_back(std::sqrt(sum / (end - at)));
  }
  return env;
}
