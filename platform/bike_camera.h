#pragma once
// The bike kit's chase camera: keeps its object `distance` metres behind and `height` metres
// above its target, looking at it. The game changes the target, distance and height at run
// time (a helicopter, a wider view); without a target it stays put.

#include "engine/core/behaviour.h"
#include "engine/core/object.h"

namespace sr {

class BikeCamera : public Behaviour {
 public:
  ObjectRef target;
  float distance = 5.0f;
  float height = 2.0f;
  /// Seconds to settle behind a moving target (0: at once).
  float smoothTime = 0.1f;

  void LateUpdate() override;
};

}  // namespace sr
