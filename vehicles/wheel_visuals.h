#pragma once
// Puts a vehicle model's wheels where its wheel colliders are, every late frame: position
// (with the suspension), steering and spin. A car's four model wheels follow the colliders
// front left, front right, rear left, rear right; a bike's two follow the middle of the front
// and rear pair, and its fork turns with the steering.

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"

namespace sr {

class Object;
class VehiclePhysics;

class GameplayWheelVisuals : public Behaviour {
 public:
  /// The model's wheels: four (FL, FR, RL, RR) or two (front, rear) (scene).
  std::vector<Object*> wheels;
  /// A bike's steering pivot, turned about its local y by the steering angle (may be null).
  Object* fork = nullptr;

  void Start() override;
  void LateUpdate() override;

 private:
  VehiclePhysics* physics_ = nullptr;
  // The fork's pose as modelled (its rake); the steering turns it about its own up axis.
  Quat forkRest_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace sr
