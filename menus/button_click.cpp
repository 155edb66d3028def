/*
 * Plays one shared click for the menu handlers through the engine's audio service.
 */
#include "menus/button_click.h"

#include "engine/audio/audio_system.h"
#include "engine/audio/clip_synth.h"
#include "engine/core/component.h"
#include "engine/core/engine.h"

namespace sr {

AudioClipPtr ButtonClick::Clip() {
  // A function-local static: the synthesis runs on the first call, and later calls return the same
  // clip.
  static const AudioClipPtr clip = ClipSynth().Click();
  return clip;
}

void ButtonClick::Play(const Component& from) {
  if (AudioSystem* audio = from.GetEngine().Service<AudioSystem>()) audio->PlayOneShot(Clip());
}

}  // namespace sr
