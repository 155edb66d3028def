#pragma once
// Shared helpers for the audio tests: plain test tones and channel levels of rendered output.

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace sr::test {

/// A steady sine clip, `seconds` long, with 2 ms ramps at both ends.
inline AudioClipPtr Tone(double seconds, double hz = 440.0, int rate = 48000) {
  std::vector<float> s(size_t(std::lround(seconds * rate)));
  const size_t ramp = size_t(0.002 * rate);
  for (size_t i = 0; i < s.size(); ++i) {
    double edge = double(std::min(i, s.size() - 1 - i));
    double gain = edge < double(ramp) ? edge / double(ramp) : 1.0;
    s[i] = float(0.5 * gain * std::sin(6.283185307179586 * hz * double(i) / rate));
  }
  return AudioClip::FromFloat("tone", rate, std::move(s));
}

/// Root-mean-square level of each channel of interleaved stereo frames, and the peak of both.
struct Levels {
  double left = 0.0;
  double right = 0.0;
  float peak = 0.0f;
};

inline Levels Measure(std::span<const float> stereo) {
  Levels l;
  double sumL = 0.0;
  double sumR = 0.0;
  size_t frames = stereo.size() / 2;
  for (size_t i = 0; i < frames; ++i) {
    sumL += double(stereo[2 * i]) * stereo[2 * i];
    sumR += double(stereo[2 * i + 1]) * stereo[2 * i + 1];
    l.peak = std::max({l.peak, std::abs(stereo[2 * i]), std::abs(stereo[2 * i + 1])});
  }
  if (frames > 0) {
    l.left = std::sqrt(sumL / double(frames));
    l.right = std::sqrt(sumR / double(frames));
  }
  return l;
}

}  // namespace sr::test
