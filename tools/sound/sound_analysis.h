// Measurements of 16-bit sounds: length, level, spectrum. The sound tests check the designed
// sounds with them and the preview tool draws its spectrograms from them.
#pragma once

#include <complex>
#include <cstdint>
#include <vector>

// Levels in dB relative to full scale (32767); silence reads as -inf.
double PeakDbfs(const std::vector<int16_t>& samples);
double RmsDbfs(const std::vector<int16_t>& samples);
double ToDb(double amplitude);

// The channels averaged, as floats with full scale at +-1.
std::vector<float> MonoMix(const std::vector<int16_t>& samples, int channels);

// In-place radix-2 FFT (forward, unscaled); throws std::invalid_argument unless the size is a
// power of two.
void Fft(std::vector<std::complex<double>>& data);

enum class TWindow { Hann, BlackmanHarris };

// Short-time spectra: frame f covers samples [f * Hop, f * Hop + WindowSize) under a window
// (Hann unless asked), zero-padded to FftSize. Magnitudes are scaled so a full-scale sine whose frequency
// falls on a bin reads 1; bin b is b * rate / FftSize Hz, b = 0 .. FftSize / 2. Frames past
// the end of the sound see zeros.
struct TSpectra {
  int WindowSize = 0, FftSize = 0, Hop = 0;
  double BinHz = 0;
  std::vector<std::vector<float>> Magnitude;  // [frame][bin]
};
TSpectra ShortTimeSpectra(const std::vector<float>& mono, int windowSize, int fftSize, int hop, int rate,
                          TWindow shape = TWindow::Hann);

// The magnitude-weighted mean frequency of the long-term spectrum (the power of every frame
// summed), over the bins within 60 dB of the strongest, in Hz; 0 for silence.
double SpectralCentroid(const std::vector<float>& mono, int rate);
// The share of the sound's power between `lowHz` and `highHz` (0..1).
double BandEnergyShare(const std::vector<float>& mono, int rate, double lowHz, double highHz);
// The frequency of the strongest spectral peak of samples [start, start + length), refined
// between bins, in Hz.
double DominantFrequency(const std::vector<float>& mono, int rate, int start, int length);
// RMS of consecutive windows of `window` samples (the last one may be shorter).
std::vector<double> RmsEnvelope(const std::vector<float>& mono, int window);
