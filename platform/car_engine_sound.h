#pragma once
// A car's engine sound for the car-controller kit: a looping engine clip on an AudioSource of
// the car whose pitch follows the engine's rpm between the minimum and maximum pitch and
// whose volume rises from the minimum to the maximum with the throttle and the revs. All four
// limits at 0 silence it. The rpm and throttle come from the VehiclePhysics on the same
// object; without one the engine idles. Silent when the engine has no audio system.

#include "engine/audio/audio_clip.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace sr {

class AudioSource;
class VehiclePhysics;

class CarEngineSound : public Behaviour {
 public:
  /// Volume 0..1 at idle and at full revs and throttle.
  float minEngineSoundVolume = 0.25f;
  float maxEngineSoundVolume = 0.9f;
  /// Pitch at idle and at the rev limit.
  float minEngineSoundPitch = 0.6f;
  float maxEngineSoundPitch = 2.2f;
  /// The loop played; null takes the synthesized engine loop.
  AudioClipPtr engineClip;

  /// Pitch and volume the sound has now (for tests and displays).
  float Pitch() const { return pitch_; }
  float Volume() const { return volume_; }

  void Start() override;
  void Update() override;

 private:
  Ref<AudioSource> source_;
  Ref<VehiclePhysics> vehicle_;
  float pitch_ = 0.0f;
  float volume_ = 0.0f;
};

}  // namespace sr
