/*
 * Builds sound clips from float or 16-bit samples. Both factories end in the one constructor,
 * which checks the rate and clamps the samples, so later readers need not check them again.
 */
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace sr {

AudioClip::AudioClip(std::string name, int sampleRate, std::vector<float> samples)
    : name_(std::move(name)), sampleRate_(sampleRate), samples_(std::move(samples)) {
  if (sampleRate_ < 1 || sampleRate_ > 384000) {
    Log::Error("Audio clip '{}': sample rate {} Hz is out of range 1..384000; the clip is empty",
               name_, sampleRate_);
    // With the samples gone, a usable rate still matters: Length() divides by it, and a rate of 0
    // would give NaN.
    sampleRate_ = 48000;
    samples_.clear();
  }
  // Out-of-range or NaN samples would blow up the mixer; clamp them once here.
  for (float& s : samples_) s = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
}

std::shared_ptr<const AudioClip> AudioClip::FromFloat(std::string name, int sampleRate,
                                                      std::vector<float> samples) {
  return std::make_shared<const AudioClip>(std::move(name), sampleRate, std::move(samples));
}

std::shared_ptr<const AudioClip> AudioClip::FromPcm16(std::string name, int sampleRate,
                                                      std::span<const int16_t> samples) {
  std::vector<float> f(samples.size());
  // -32768 maps to exactly -1 and 32767 to about 0.99997, so the later clamp changes nothing.
  for (size_t i = 0; i < samples.size(); ++i) f[i] = float(samples[i]) / 32768.0f;
  return FromFloat(std::move(name), sampleRate, std::move(f));
}

}  // namespace sr
