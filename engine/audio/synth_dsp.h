#pragma once
// Small building blocks for synthesized clips: deterministic noise, a one-pole filter,
// envelopes, and writing into a loop buffer with wrap-around. Internal to engine/audio.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace sr::synth {

inline constexpr double kTwoPi = 6.283185307179586;

/// White noise in [-1, 1], the same sequence for the same seed (xorshift32).
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
  float Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return float(state_) / 2147483648.0f - 1.0f;
  }

 private:
  uint32_t state_;
};

/// One-pole filter: low-pass, or high-pass as input minus low-pass.
class OnePole {
 public:
  OnePole() = default;
  OnePole(float cutoffHz, int rate) { SetCutoff(cutoffHz, rate); }
  void SetCutoff(float cutoffHz, int rate) {
    a_ = float(1.0 - std::exp(-kTwoPi * cutoffHz / rate));
  }
  float LowPass(float x) { return z_ += a_ * (x - z_); }
  float HighPass(float x) { return x - LowPass(x); }

 private:
  float a_ = 1.0f;
  float z_ = 0.0f;
};

/// Frequency in Hz of a MIDI note number (69 is A4, 440 Hz).
inline double NoteHz(double midi) {
  return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

/// Linear rise over `attack` seconds, then an exponential fall with time constant `decay`.
inline float AttackDecay(double t, double attack, double decay) {
  if (t < 0.0) return 0.0f;
  if (t < attack) return float(t / attack);
  return float(std::exp(-(t - attack) / decay));
}

/// 1 inside [0, length] with raised-cosine ramps of `ramp` seconds at both ends, 0 outside.
inline float Gate(double t, double length, double ramp) {
  if (t <= 0.0 || t >= length) return 0.0f;
  double edge = std::min(t, length - t);
  if (edge >= ramp) return 1.0f;
  return float(0.5 - 0.5 * std::cos(kTwoPi * 0.5 * edge / ramp));
}

/// Band-limited-enough triangle of a phase in cycles, in [-1, 1].
inline float Triangle(double cycles) {
  double f = cycles - std::floor(cycles + 0.5);
  return float(4.0 * std::abs(f) - 1.0);
}

/// Adds `x` at sample `index` of a loop, wrapping past the end to the start so the tails of
/// late notes sound at the loop's beginning and the loop point stays seamless.
inline void AddWrapped(std::vector<float>& loop, int64_t index, float x) {
  auto n = int64_t(loop.size());
  loop[size_t(((index % n) + n) % n)] += x;
}

/// Scales so the largest absolute sample is `peak` (a silent buffer stays silent).
inline void Normalize(std::vector<float>& samples, float peak) {
  float max = 0.0f;
  for (float s : samples) max = std::max(max, std::abs(s));
  if (max <= 0.0f) return;
  float k = peak / max;
  for (float& s : samples) s *= k;
}

/// Removes the mean, so looped sounds carry no offset into the mix.
inline void RemoveDc(std::vector<float>& samples) {
  if (samples.empty()) return;
  double sum = 0.0;
  for (float s : samples) sum += s;
  auto mean = float(sum / double(samples.size()));
  for (float& s : samples) s -= mean;
}

/// Fades the last `seconds` down to exactly zero, so a one-shot ends without a click.
inline void FadeOut(std::vector<float>& samples, int rate, double seconds) {
  auto n = std::min(samples.size(), size_t(seconds * rate));
  for (size_t i = 0; i < n; ++i) {
    double x = double(i) / double(n);  // 0 at the last sample, 1 where the fade begins
    samples[samples.size() - 1 - i] *= float(0.5 - 0.5 * std::cos(kTwoPi * 0.5 * x));
  }
}

/// Runs a one-pole low-pass around a loop: a first pass settles the filter on the loop's end,
/// so the filtered loop joins without a step.
inline void LowPassLoop(std::vector<float>& loop, float cutoffHz, int rate) {
  OnePole lp(cutoffHz, rate);
  for (float s : loop) lp.LowPass(s);
  for (float& s : loop) s = lp.LowPass(s);
}

}  // namespace sr::synth
