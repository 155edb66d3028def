#pragma once
// The car-controller kit's camera component: in third-person mode it keeps its object behind
// and above a target and looks at it, smoothly; in fixed mode it leaves its object where it
// is. It only moves the transform (the camera itself is the renderer's).

#include "engine/core/behaviour.h"
#include "engine/core/object.h"

namespace sr {

enum class CarCameraMode { Fixed, ThirdPerson };

class CarCamera : public Behaviour {
 public:
  CarCameraMode mode = CarCameraMode::Fixed;
  /// The car to follow; without one the camera stays put.
  ObjectRef target;
  /// Metres behind and above the target.
  float distance = 6.0f;
  float height = 2.2f;
  /// Seconds the camera takes to settle behind a moving target (0: at once).
  float smoothTime = 0.12f;

  void SetThirdPerson() { mode = CarCameraMode::ThirdPerson; }
  void LateUpdate() override;
};

}  // namespace sr
