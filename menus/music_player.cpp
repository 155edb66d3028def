/*
 * Fills in a missing clip and source at creation, then compares the stored music setting with the
 * source on enable and on every update, starting or stopping playback to match.
 */
#include "menus/music_player.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/clip_synth.h"
#include "engine/core/object.h"
#include "saved/saved_state.h"

namespace sr {

AudioClipPtr MusicPlayer::DefaultMusic() {
  static const AudioClipPtr clip = ClipSynth().MusicLoop();
  return clip;
}

void MusicPlayer::OnCreate() {
  if (!music) music = DefaultMusic();
  if (!source) source = &GetObject().AddComponent<AudioSource>();
  source->clip = music;
  source->loop = true;
  source->spatialBlend = 0.0f;
}

void MusicPlayer::OnEnable() {
  Follow();
}

void MusicPlayer::Update() {
  Follow();
}

void MusicPlayer::Follow() {
  if (!source) return;
  source->volume = volume;
  const bool on = SavedState::Of(*this).GetInt(keys::kMusic, 0) == 1;
  // A paused source is left alone, so a pause made elsewhere is not undone by the next poll.
  if (on && !source->IsPlaying() && !source->IsPaused()) source->Play();
  if (!on && source->IsPlaying()) source->Stop();
}

}  // namespace sr
