#pragma once
// The display-stand camera of the vehicle page: orbits the stand at a slow idle drift, spun
// faster by a one-finger drag; the main camera zooms in a little while dragging.

#include "engine/core/behaviour.h"

namespace sr {

class Object;

class SelectionCamMovemoment : public Behaviour {
 public:
  /// Field of view (degrees) the main camera eases to while dragging and while idle.
  static constexpr float kDragFov = 50.0f;
  static constexpr float kIdleFov = 60.0f;

  /// Centre of the stand; the camera orbits its position (the world origin when null).
  Object* vehicleRoot = nullptr;
  /// Scale of the spin: drag and idle drift are both multiplied by it.
  float cameraRotateSpeed = 5.0f;
  /// Current orbit step, degrees per frame about the vertical axis.
  float x = 0.0f;

  void Update() override;
};

}  // namespace sr
