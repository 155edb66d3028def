/*
 * Registers a listener with the engine's audio system while it is enabled and removes it on
 * disable or destruction, leaving no dangling pointer behind.
 */
#include "engine/audio/audio_listener.h"

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"

namespace sr {

AudioListener::~AudioListener() {
  Detach();
}

void AudioListener::OnEnable() {
  if (system_) return;
  system_ = GetEngine().Service<AudioSystem>();
  if (system_) system_->AddListener(this);
}

void AudioListener::OnDisable() {
  Detach();
}

void AudioListener::Detach() {
  if (system_) system_->RemoveListener(this);
  system_ = nullptr;
}

}  // namespace sr
