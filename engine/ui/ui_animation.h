#pragma once
// Small UI animations on an element: scale pop, fade, slide. Clips are named; a trigger
// ("Fade", "Enable", ...) plays the clip of that name from its initial state. A clip marked
// playOnEnable restarts whenever the object is enabled.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"

namespace sr {

/// Easing of a clip's progress: smoothstep, straight, or out-back (overshoots, then settles:
/// a pop).
enum class UiEase { Smooth, Linear, OutBack };

struct UiClip {
  std::string name;
  /// Seconds; 0 or less jumps straight to the end values.
  float duration = 0.3f;
  bool loop = false;
  bool playOnEnable = false;
  /// Goes from the start values to the end values and back within one duration.
  bool pingPong = false;
  UiEase ease = UiEase::Smooth;
  // Key values interpolated over the clip; unused channels stay as they are.
  /// Uniform x/y local scale of the object (hit area and drawing both follow it).
  bool animateScale = false;
  float scaleFrom = 1.0f, scaleTo = 1.0f;
  /// Multiplier on the alpha of every image and text under the object.
  bool animateAlpha = false;
  float alphaFrom = 1.0f, alphaTo = 1.0f;
  /// Added to the RectTransform's anchoredPosition as laid out when first animated.
  bool animateOffset = false;
  Vec2 offsetFrom{0, 0}, offsetTo{0, 0};
  /// Deactivate the object when the clip ends (a banner fading away).
  bool deactivateAtEnd = false;
};

class UiAnimation : public Behaviour {
 public:
  std::vector<UiClip> clips;
  /// Runs on unscaled time, so it plays on a paused game (time scale 0).
  bool unscaledTime = false;

  /// Plays the clip named `trigger` from its start; unknown names do nothing.
  void SetTrigger(std::string_view trigger);
  /// Restarts the current clip (or the last one played, or the first) from its initial state.
  void Restart();
  /// Stops where it is; the animated values stay.
  void Stop();
  bool IsPlaying() const { return current_ >= 0; }
  /// Name of the playing clip, or empty.
  std::string_view CurrentClip() const;
  /// Current multiplier on the element's alpha (texts and images under it).
  float Alpha() const { return alpha_; }
  /// Sets that multiplier now (a flash overlay that waits hidden for its trigger).
  void SetAlpha(float alpha) { alpha_ = alpha; }

  void OnEnable() override;
  void Update() override;

 private:
  void Play(int index);
  void Apply(float t);
  int current_ = -1;
  int last_ = -1;
  float time_ = 0.0f;
  float alpha_ = 1.0f;
  Vec2 baseOffset_{0, 0};
  bool baseCaptured_ = false;
};

}  // namespace sr
