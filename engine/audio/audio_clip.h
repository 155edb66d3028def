#pragma once
// A sound clip: mono PCM samples at a sample rate. Clips are shared and immutable once made;
// sources and the audio system hold them by shared pointer, so a clip lives as long as
// anything may still play it.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace sr {

class AudioClip {
 public:
  /// A clip of float samples in [-1, 1] at `sampleRate` Hz. A rate outside 1..384000 is bad
  /// data: an error line naming the clip, and the clip is empty (it plays nothing).
  static std::shared_ptr<const AudioClip> FromFloat(std::string name, int sampleRate,
                                                    std::vector<float> samples);
  /// A clip of signed 16-bit samples at `sampleRate` Hz (converted to float once).
  static std::shared_ptr<const AudioClip> FromPcm16(std::string name, int sampleRate,
                                                    std::span<const int16_t> samples);

  AudioClip(std::string name, int sampleRate, std::vector<float> samples);
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  /// Name for logs ("click", a file name, ...).
  const std::string& Name() const { return name_; }
  /// Samples per second, in Hz.
  int SampleRate() const { return sampleRate_; }
  /// Mono samples in [-1, 1].
  std::span<const float> Samples() const { return samples_; }
  /// Number of samples (frames: clips are mono).
  int SampleCount() const { return int(samples_.size()); }
  /// Length in seconds at pitch 1.
  float Length() const { return float(double(samples_.size()) / sampleRate_); }
  /// True for a clip with no samples, which plays nothing.
  bool Empty() const { return samples_.empty(); }

 private:
  std::string name_;
  int sampleRate_;
  std::vector<float> samples_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace sr
