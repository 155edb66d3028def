#pragma once
// The sound kit: the shared one-shot clips of the menus and the level (button click,
// countdown tick, start sound), played through the engine's AudioSystem as free-standing
// one-shots, so a click still sounds when its button loads another scene in the same frame.
// Silent while the engine has no AudioSystem. While live it is the engine's SoundKit
// service: callers reach it with SoundKit::Of(component).

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace sr {

class Engine;

class SoundKit : public Component {
 public:
  /// The clips; null ones are synthesized on first use.
  AudioClipPtr click;
  AudioClipPtr tick;
  AudioClipPtr start;
  /// Volume of every one-shot, 0..1.
  float volume = 1.0f;

  /// True when a sound started (false while silent: no audio system, or no clip).
  bool PlayClick();
  bool PlayTick();
  bool PlayStart();

  /// The live sound kit of `from`'s engine, or null.
  static SoundKit* Of(const Component& from);
  static SoundKit* Of(const Engine& engine);

  void OnEnable() override;
  void OnDisable() override;

 private:
  bool Play(AudioClipPtr& clip, AudioClipPtr (*make)());
};

}  // namespace sr
