/*
 * Turns a source's calls into voice requests to the audio system. The main clip is tracked by a
 * handle, while one-shots are reached only through their owner, so Stop() and Pause() work by
 * owner and the state queries by handle.
 */
#include "engine/audio/audio_source.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"

namespace sr {

AudioSource::~AudioSource() {
  Detach();
}

AudioSystem* AudioSource::System() {
  // A source enabled before the system was installed joins here at its first Play() or
  // PlayOneShot().
  if (!system_ && IsActiveAndEnabled()) {
    system_ = GetEngine().Service<AudioSystem>();
    if (system_) system_->AddSource(this);
  }
  return system_;
}

void AudioSource::Detach() {
  if (system_) system_->RemoveSource(this);
  system_ = nullptr;
  voice_ = {};
}

void AudioSource::Play() {
  if (!clip || clip->Empty() || !IsActiveAndEnabled()) return;
  AudioSystem* system = System();
  if (!system) return;
  // Stops the main clip alone, so one-shots ring on; a handle whose voice was since reused is
  // ignored.
  system->StopVoice(voice_);
  voice_ = system->StartVoice(clip, this, false, 1.0f);
}

void AudioSource::Stop() {
  if (system_) system_->StopOwnedBy(this);
  voice_ = {};
}

void AudioSource::Pause() {
  if (system_) system_->PauseOwnedBy(this, true);
}

void AudioSource::UnPause() {
  if (system_) system_->PauseOwnedBy(this, false);
}

bool AudioSource::IsPlaying() const {
  return system_ && system_->StateOf(voice_) == VoiceState::Playing;
}

bool AudioSource::IsPaused() const {
  return system_ && system_->StateOf(voice_) == VoiceState::Paused;
}

float AudioSource::Time() const {
  return system_ ? system_->OffsetOf(voice_) : 0.0f;
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float volumeScale) {
  if (!oneShot || oneShot->Empty() || !IsActiveAndEnabled()) return;
  if (AudioSystem* system = System()) system->StartVoice(oneShot, this, true, volumeScale);
}

void AudioSource::OnEnable() {
  System();
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
  Detach();
}

}  // namespace sr
