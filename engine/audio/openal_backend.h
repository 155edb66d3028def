#pragma once
// The OpenAL Soft backend: a real output device, or the ALC_SOFT_loopback device that renders
// samples only when asked (tests, offline capture). All sources are made when it opens and are
// listener-relative: the audio system hands over positions already in the listener's axes.
// One OpenAL backend is current at a time; each call makes its own context current first.

#include <memory>
#include <string>

#include "engine/audio/audio_backend.h"

namespace sr {

class OpenAlBackend final : public AudioBackend {
 public:
  /// Opens the default output device with up to `voices` sources; null when there is no
  /// device or no source could be made (the caller says so in the log).
  static std::unique_ptr<OpenAlBackend> OpenDevice(int voices);
  /// Opens a loopback device rendering stereo float frames at `sampleRate` Hz with up to
  /// `voices` sources; null when OpenAL lacks ALC_SOFT_loopback or the format.
  static std::unique_ptr<OpenAlBackend> OpenLoopback(int sampleRate, int voices);
  ~OpenAlBackend() override;
  OpenAlBackend(const OpenAlBackend&) = delete;
  OpenAlBackend& operator=(const OpenAlBackend&) = delete;

  /// The device's own name, for the log.
  std::string DeviceName() const;

  std::string_view Name() const override;
  int VoiceCount() const override;
  int SampleRate() const override;
  void Play(int voice, const AudioClipPtr& clip, const VoiceParams& params) override;
  void Apply(int voice, const VoiceParams& params) override;
  void Stop(int voice) override;
  void Pause(int voice) override;
  void Resume(int voice) override;
  VoiceState State(int voice) const override;
  float Offset(int voice) const override;
  void SetListenerGain(float gain) override;
  void Advance(double /*seconds*/) override {}
  bool RendersOnDemand() const override;
  int Render(std::span<float> out) override;

 private:
  struct Impl;
  explicit OpenAlBackend(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace sr
