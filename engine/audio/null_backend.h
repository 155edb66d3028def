#pragma once
// The silent backend: no device, no samples. It still runs every voice's clock from clip
// length, pitch and loop, so IsPlaying and playback offsets behave as with a sound card; time
// moves only through Advance().

#include <vector>

#include "engine/audio/audio_backend.h"

namespace sr {

class NullBackend final : public AudioBackend {
 public:
  /// A backend with `voices` voices (at least 1).
  explicit NullBackend(int voices);

  std::string_view Name() const override { return "null"; }
  int VoiceCount() const override { return int(voices_.size()); }
  int SampleRate() const override { return 0; }
  void Play(int voice, const AudioClipPtr& clip, const VoiceParams& params) override;
  void Apply(int voice, const VoiceParams& params) override;
  void Stop(int voice) override;
  void Pause(int voice) override;
  void Resume(int voice) override;
  VoiceState State(int voice) const override { return voices_[voice].state; }
  float Offset(int voice) const override { return float(voices_[voice].offset); }
  void SetListenerGain(float /*gain*/) override {}
  void Advance(double seconds) override;
  bool RendersOnDemand() const override { return false; }
  int Render(std::span<float> /*out*/) override { return 0; }

 private:
  struct Voice {
    VoiceState state = VoiceState::Stopped;
    double length = 0.0;  // seconds of clip at pitch 1
    double offset = 0.0;  // seconds into the clip
    float pitch = 1.0f;
    bool loop = false;
  };
  std::vector<Voice> voices_;
};

}  // namespace sr
