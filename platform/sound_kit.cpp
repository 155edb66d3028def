/*
 * Plays three short interface sounds, creating each missing clip on demand. The public methods
 * pair a clip field with its maker and leave the rest to Play, while OnEnable and OnDisable
 * register and withdraw the kit as a service.
 */
#include "platform/sound_kit.h"

#include <algorithm>

#include "engine/audio/audio_system.h"
#include "engine/audio/clip_synth.h"
#include "engine/core/engine.h"

namespace sr {
namespace {

AudioClipPtr MakeClick() {
  return ClipSynth().Click();
}
AudioClipPtr MakeTick() {
  return ClipSynth().Tick();
}
AudioClipPtr MakeStart() {
  return ClipSynth().Start();
}

}  // namespace

bool SoundKit::PlayClick() {
  return Play(click, &MakeClick);
}
bool SoundKit::PlayTick() {
  return Play(tick, &MakeTick);
}
bool SoundKit::PlayStart() {
  return Play(start, &MakeStart);
}

bool SoundKit::Play(AudioClipPtr& clip, AudioClipPtr (*make)()) {
  AudioSystem* audio = GetEngine().Service<AudioSystem>();
  if (!audio) return false;
  // clip refers to the member field, so a synthesized clip is kept for later plays.
  if (!clip) clip = make();
  return audio->PlayOneShot(clip, std::clamp(volume, 0.0f, 1.0f));
}

SoundKit* SoundKit::Of(const Component& from) {
  return Of(from.GetEngine());
}

SoundKit* SoundKit::Of(const Engine& engine) {
  return engine.Service<SoundKit>();
}

void SoundKit::OnEnable() {
  GetEngine().Provide<SoundKit>(this);
}

void SoundKit::OnDisable() {
  // A kit enabled later may have taken over the service; it must not be cleared.
  if (GetEngine().Service<SoundKit>() == this) GetEngine().Provide<SoundKit>(nullptr);
}

}  // namespace sr
