#pragma once
// Marks the object that hears: the audio system places the listener at its pose each frame.
// With several live listeners the most recently enabled wins; with none, the active object
// tagged "MainCamera" hears. It finds the audio system when enabled, so install the system
// before building scenes.

#include "engine/core/component.h"

namespace sr {

class AudioSystem;

class AudioListener : public Component {
 public:
  ~AudioListener() override;

  /// Becomes the listener.
  void OnEnable() override;
  /// Hands listening back to an earlier listener or the main camera.
  void OnDisable() override;

 private:
  friend class AudioSystem;
  void Detach();

  AudioSystem* system_ = nullptr;
};

}  // namespace sr
