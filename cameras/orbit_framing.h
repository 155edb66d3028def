#pragma once
// Frames an orbit camera on the vehicle it is about to circle: each time the camera object
// is enabled with its camerroate pointed at a vehicle, it moves behind and above that vehicle
// and looks at it. camerroate then turns it about the vehicle, keeping the view on it; the
// cameras themselves wait anywhere in the scene.

#include "engine/core/behaviour.h"

namespace sr {

class GameplayOrbitFraming : public Behaviour {
 public:
  /// Distance from the vehicle on the ground plane, metres.
  float distance = 9.0f;
  /// Height of the camera above the vehicle's origin, metres.
  float height = 3.5f;
  /// Height of the point looked at above the vehicle's origin, metres.
  float lookHeight = 0.8f;
  /// Where the camera starts around the vehicle: degrees from straight behind, clockwise
  /// seen from above.
  float startAngle = 35.0f;

  void OnEnable() override;
};

}  // namespace sr
