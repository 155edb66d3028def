#pragma once
// The game's sounds, synthesized in code (no recorded assets): interface click, countdown tick,
// start signal, coin pickup, crash, and the loops for engine, siren and music. Every clip is
// mono float PCM, deterministic (the same samples on every run), starts and ends in silence or,
// for loops, joins its end to its start without a step.

#include <span>
#include <string_view>

#include "engine/audio/audio_clip.h"

namespace sr {

enum class SirenKind {
  Wail,  // slow rise and fall, about 4 s a cycle
  Yelp,  // fast sweeps, about 3 a second
};

class ClipSynth {
 public:
  /// Engine loop fundamental at pitch 1, in Hz: one firing per cycle (a four-cylinder at about
  /// 1700 rpm), so pitch = rpm / 1680 for such an engine.
  static constexpr float kEngineHz = 56.0f;

  /// Synthesizes at `sampleRate` Hz (8000..192000).
  explicit ClipSynth(int sampleRate = 44100);

  /// Sample rate of the clips it makes, in Hz.
  int SampleRate() const { return sampleRate_; }

  /// The clip called `name` (see Names()), made on first use and shared by the whole process
  /// after (thread-safe); an unknown name gives an error line and null.
  AudioClipPtr Get(std::string_view name) const;
  /// The clip called `name` made afresh, not shared: the same samples as Get() gives.
  AudioClipPtr Synthesize(std::string_view name) const;
  /// "click", "tick", "start", "coin", "crash", "engine", "siren_wail", "siren_yelp", "music".
  static std::span<const std::string_view> Names();

  /// Interface button click, 0.05 s.
  AudioClipPtr Click() const;
  /// Countdown tick: a short 880 Hz beep, 0.16 s.
  AudioClipPtr Tick() const;
  /// Start signal ("Go"): a longer beep an octave above the tick, 0.7 s.
  AudioClipPtr Start() const;
  /// Coin pickup: two rising notes, 0.5 s.
  AudioClipPtr Coin() const;
  /// Crash: thump, noise burst, debris and metal ring, 1.5 s.
  AudioClipPtr Crash() const;
  /// Engine loop, 1 s, harmonic-rich around kEngineHz; loop it and move the pitch with rpm.
  AudioClipPtr EngineLoop() const;
  /// Police siren loop: wail (4 s) or yelp (1.32 s).
  AudioClipPtr Siren(SirenKind kind) const;
  /// Music loop: four bars at 120 beats a minute (8 s), chords, bass, arpeggio and drums.
  AudioClipPtr MusicLoop() const;

 private:
  int sampleRate_;
};

}  // namespace sr
