#pragma once
// What the audio system asks of an output: a fixed set of voices that play clips, a listener
// gain, and, for backends that render on demand, samples. The system works out every voice's
// gain, pitch and listener-relative position; a backend only applies them. Engine-internal:
// game code uses AudioSystem and AudioSource.

#include <memory>
#include <span>
#include <string_view>

#include "engine/audio/audio_clip.h"
#include "engine/core/math.h"

namespace sr {

enum class VoiceState { Stopped, Playing, Paused };

/// Everything a backend applies to one voice.
struct VoiceParams {
  /// Linear gain, 0..1.
  float gain = 1.0f;
  /// Playback rate: 2 plays an octave up in half the time.
  float pitch = 1.0f;
  bool loop = false;
  /// Metres from the listener in the listener's own axes (x right, y up, z forward); the origin
  /// plays centred with no distance loss (2D).
  Vec3 position{0.0f};
  /// Metres within which the voice is at full gain.
  float minDistance = 5.0f;
  /// Metres beyond which the gain falls no further.
  float maxDistance = 500.0f;

  bool operator==(const VoiceParams&) const = default;
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  /// Short name for logs and tests: "openal", "openal-loopback", "null".
  virtual std::string_view Name() const = 0;
  /// Voices made up front; voice indices are 0..VoiceCount()-1.
  virtual int VoiceCount() const = 0;
  /// Output frames per second (the loopback render rate; 0 when nothing is rendered here).
  virtual int SampleRate() const = 0;

  /// Starts `clip` on `voice` from its beginning (stopping what the voice played).
  virtual void Play(int voice, const AudioClipPtr& clip, const VoiceParams& params) = 0;
  /// Changes a voice's parameters while it plays.
  virtual void Apply(int voice, const VoiceParams& params) = 0;
  virtual void Stop(int voice) = 0;
  virtual void Pause(int voice) = 0;
  virtual void Resume(int voice) = 0;
  virtual VoiceState State(int voice) const = 0;
  /// Seconds into the clip the voice has reached (0 when stopped).
  virtual float Offset(int voice) const = 0;

  /// The master gain over every voice, 0..1.
  virtual void SetListenerGain(float gain) = 0;

  /// Moves audio time on by `seconds` for backends whose clock is not a device's (the null
  /// backend); backends with a device or render-on-demand clock ignore it.
  virtual void Advance(double seconds) = 0;
  /// True when output exists only as samples rendered by Render() (the loopback device).
  virtual bool RendersOnDemand() const = 0;
  /// Renders `out.size() / 2` interleaved stereo float frames, which advances the voices by
  /// that much; returns the frames rendered (0 for backends that do not render on demand).
  virtual int Render(std::span<float> out) = 0;
};

}  // namespace sr
