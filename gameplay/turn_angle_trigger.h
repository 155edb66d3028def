#pragma once
// A turn marker: sits on a trigger volume at the entry of a turn and tells the drivers' turn
// assist how hard to steer, which way, and at which compass heading the turn ends. Data only;
// the player's and the AI drivers' controllers read it when they enter the volume.

#include "engine/core/component.h"

namespace sr {

class TurnAngleTrigger : public Component {
 public:
  /// Share of the steering range the assist adds at the forward speed limit; its sign gives
  /// the direction (negative steers left).
  float steerAmount = 0.0f;
  /// Heading in degrees at which the turn ends: 0, 90, 180 or 270 (other values never release).
  float targetAngle = 0.0f;
  /// The turn goes left (heading decreasing).
  bool isLeft = false;
};

}  // namespace sr
