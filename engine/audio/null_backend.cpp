/*
 * Simulates playback as arithmetic on one clock per voice. Play starts a clock, Advance moves it
 * by time and pitch, and State and Offset report it. A clip without length never reaches Playing,
 * so the loop wrap never divides by zero.
 */
#include "engine/audio/null_backend.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace sr {

NullBackend::NullBackend(int voices) : voices_(size_t(std::max(voices, 1))) {}

void NullBackend::Play(int voice, const AudioClipPtr& clip, const VoiceParams& params) {
  assert(clip && "NullBackend::Play needs a clip");
  Voice& v = voices_[voice];
  v.length = clip->Length();
  v.offset = 0.0;
  v.pitch = params.pitch;
  v.loop = params.loop;
  v.state = v.length > 0.0 ? VoiceState::Playing : VoiceState::Stopped;
}

void NullBackend::Apply(int voice, const VoiceParams& params) {
  voices_[voice].pitch = params.pitch;
  voices_[voice].loop = params.loop;
}

void NullBackend::Stop(int voice) {
  voices_[voice].state = VoiceState::Stopped;
  voices_[voice].offset = 0.0;
}

void NullBackend::Pause(int voice) {
  if (voices_[voice].state == VoiceState::Playing) voices_[voice].state = VoiceState::Paused;
}

void NullBackend::Resume(int voice) {
  if (voices_[voice].state == VoiceState::Paused) voices_[voice].state = VoiceState::Playing;
}

void NullBackend::Advance(double seconds) {
  // Written as a negation so NaN is dropped along with zero and negative steps.
  if (!(seconds > 0.0)) return;
  for (Voice& v : voices_) {
    if (v.state != VoiceState::Playing) continue;
    v.offset += seconds * v.pitch;
    if (v.offset < v.length) continue;
    if (v.loop) {
      // fmod keeps the overshoot even across several loops: length 1.5 and offset 3.4 give 0.4.
      v.offset = std::fmod(v.offset, v.length);
    } else {
      v.state = VoiceState::Stopped;
      v.offset = 0.0;
    }
  }
}

}  // namespace sr
