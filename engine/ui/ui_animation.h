#pragma once
// Small UI animations on an element: scale pop, fade, slide. Clips are named; a trigger
// ("Fade", "Enable", ...) plays the clip of that name from its initial state. A clip marked
// playOnEnable restarts whenever the object is enabled.

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"

namespace sr {

struct UiClip {
  std::string name;
  float duration = 0.3f;
  bool loop = false;
  bool playOnEnable = false;
  // Key values interpolated over the clip (smoothstep); unused channels stay as they are.
  bool animateScale = false;
  float scaleFrom = 1.0f, scaleTo = 1.0f;
  bool animateAlpha = false;
  float alphaFrom = 1.0f, alphaTo = 1.0f;
  bool animateOffset = false;
  Vec2 offsetFrom{0, 0}, offsetTo{0, 0};
  /// Deactivate the object when the clip ends (a banner fading away).
  bool deactivateAtEnd = false;
};

class UiAnimation : public Behaviour {
 public:
  std::vector<UiClip> clips;
  /// Plays the clip named `trigger` from its start; unknown names do nothing.
  void SetTrigger(const std::string& trigger);
  /// Restarts the current clip from its initial state.
  void Restart();
  void Stop();
  bool IsPlaying() const { return current_ >= 0; }
  /// Current multiplier on the element's alpha (texts and images under it).
  float Alpha() const { return alpha_; }

  void OnEnable() override;
  void Update() override;

 private:
  void Apply(float t);
  int current_ = -1;
  float time_ = 0.0f;
  float alpha_ = 1.0f;
  Vec2 baseOffset_{0, 0};
  bool baseCaptured_ = false;
};

}  // namespace sr
