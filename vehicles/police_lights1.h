#pragma once
// Flashing red and blue lights and a siren on a police vehicle. A twelve-step cycle: red on
// at steps 1 and 3, blue on at steps 5 and 7, dark otherwise; `time` steps a second (20: the
// cycle takes 0.6 s). Switching `activeLight` off darkens both groups and mutes the siren;
// switching it on again continues the cycle where it stopped.

#include <cstdint>
#include <random>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/behaviour.h"

namespace sr {

class AudioSource;
class Light;

class PoliceLights1 : public Behaviour {
 public:
  /// Lights and siren on.
  bool activeLight = true;
  /// Flash steps per second.
  float time = 20.0f;
  /// Plays the siren (may be null: the lights still flash).
  AudioSource* policeAudioSource = nullptr;
  /// Siren sounds, one chosen at random each time the siren starts or is muted.
  std::vector<AudioClipPtr> policeAudioClips;
  /// The two light groups (null entries are skipped).
  std::vector<Light*> RedLights;
  std::vector<Light*> BlueLights;

  /// Gives the siren a random clip and starts it.
  void Start() override;
  void Update() override;

  /// Current flash step, 1 to 12 (0 before the first frame).
  int32_t LightNum() const { return lightNum; }

 private:
  static constexpr int32_t kSteps = 12;

  void PickClip();
  static void SetGroup(const std::vector<Light*>& group, bool on);

  float timer = 0.0f;
  int32_t lightNum = 0;
  std::minstd_rand rng_;
};

}  // namespace sr
