#pragma once
// Decorative turn: each frame the object's heading moves on by a curve of time times a speed,
// with pitch and roll held at 0.

#include "cameras/animation_curve.h"
#include "engine/core/behaviour.h"

namespace sr {

class Rotator : public Behaviour {
 public:
  /// Degrees of heading per frame (before `speed`) as a function of `time` (scene data).
  AnimationCurve curve;
  /// Scale on the curve's value (scene data).
  float speed = 0.0f;
  /// Seconds since the behaviour started.
  float time = 0.0f;

  void Update() override;
};

}  // namespace sr
