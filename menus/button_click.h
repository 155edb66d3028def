#pragma once
// The shared button-click sound of the menu handlers.

#include "engine/audio/audio_clip.h"

namespace sr {

class Component;

class ButtonClick {
 public:
  /// Plays the shared click once as a free-standing one-shot, so it outlives a scene load
  /// started by the same handler. Silent without an audio system.
  static void Play(const Component& from);
  /// The synthesized click, made once per process and shared (clips are immutable).
  static AudioClipPtr Clip();
};

}  // namespace sr
