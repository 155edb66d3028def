#pragma once
// A sound on an object: one main clip (Play, Stop, Pause, loop) plus any number of one-shots,
// all following the object's volume, pitch, mute and position. The fields may change at any
// time; the audio system applies them every frame. A source plays only while it is live (its
// object active and it enabled): becoming inactive stops everything it plays. Without an
// installed AudioSystem a source is silent and never plays.

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_system.h"
#include "engine/core/component.h"

namespace sr {

class AudioSource : public Component {
 public:
  /// The clip Play() starts; null plays nothing. A change takes effect at the next Play().
  AudioClipPtr clip;
  /// Plays the main clip over and over until stopped (one-shots never loop).
  bool loop = false;
  /// Linear volume, 0..1.
  float volume = 1.0f;
  /// Playback rate, 0.01..8: 2 is an octave up and half the duration. Game time scale never
  /// changes it.
  float pitch = 1.0f;
  /// Silences the source while it keeps playing (and keeps time).
  bool mute = false;
  /// 0 plays centred with no distance loss (2D); 1 places the sound at the object (3D).
  float spatialBlend = 0.0f;
  /// Metres within which a 3D sound is at full volume.
  float minDistance = 5.0f;
  /// Metres beyond which a 3D sound gets no quieter.
  float maxDistance = 500.0f;
  /// Plays `clip` each time the source becomes live (set it before the object is built).
  bool playOnAwake = false;

  ~AudioSource() override;

  /// Starts `clip` from its beginning (restarting it if it plays). Nothing happens while the
  /// source is not live or has no clip.
  void Play();
  /// Stops the main clip and every one-shot of this source.
  void Stop();
  /// Holds the main clip and the one-shots where they are; UnPause() goes on from there.
  void Pause();
  /// Goes on from where Pause() held the sounds.
  void UnPause();
  /// True while the main clip plays (not while paused, not for one-shots).
  bool IsPlaying() const;
  /// True while the main clip is held by Pause().
  bool IsPaused() const;
  /// Seconds into the main clip (0 when it does not play).
  float Time() const;
  /// Plays `oneShot` once alongside anything else, at volume × `volumeScale` (0..1), with the
  /// source's pitch, mute and position. Nothing happens while the source is not live.
  void PlayOneShot(const AudioClipPtr& oneShot, float volumeScale = 1.0f);

  /// Joins the audio system; plays `clip` when `playOnAwake`.
  void OnEnable() override;
  /// Stops the main clip and the one-shots.
  void OnDisable() override;

 private:
  friend class AudioSystem;
  AudioSystem* System();
  void Detach();

  AudioSystem* system_ = nullptr;
  AudioSystem::VoiceHandle voice_;
};

}  // namespace sr
