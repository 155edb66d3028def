#pragma once
// Background music of the menu and gameplay scenes: loops the music clip while "MUSIC" is 1
// and stops it while it is 0, following the setting as soon as it changes.

#include "engine/audio/audio_clip.h"
#include "engine/core/behaviour.h"

namespace sr {

class AudioSource;

class MusicPlayer : public Behaviour {
 public:
  /// Share of full volume the music plays at, 0..1.
  float volume = 0.6f;
  /// The loop to play; the synthesized music loop when left null.
  AudioClipPtr music;
  /// The source that plays it; one is added to this object when left null.
  AudioSource* source = nullptr;

  /// The synthesized music loop, made once per process and shared (clips are immutable).
  static AudioClipPtr DefaultMusic();

  void OnCreate() override;
  void OnEnable() override;
  void Update() override;

 private:
  void Follow();
};

}  // namespace sr
