#pragma once
// The body bounce that the player's and the AI drivers' controllers run on their vehicle's
// visual body: the height scale rises by 0.015 in three steps, falls by 0.03 in six and rises
// again in three, one step per wait, then the cycle begins again, for as long as the body
// exists. Each cycle ends at the height where it began.

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace sr {

class BodyBounce {
 public:
  /// Height-scale change of one step.
  static constexpr float kStep = 0.005f;

  /// The bounce on `body`, `wait` between steps (the first step runs at once); ends when the
  /// body goes. Start it as a routine of the controller that owns the body.
  static Routine Run(ObjectRef body, WaitSeconds wait);
};

}  // namespace sr
