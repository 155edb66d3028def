/*
 * Answers the pedal animation's speed and gear from the physics component looked up at creation,
 * falling back to zero without one.
 */
#include "vehicles/gameplay_bike_motion.h"

#include "engine/core/object.h"
#include "platform/vehicle_physics.h"

namespace sr {

void GameplayBikeMotion::OnCreate() {
  physics_ = GetObject().GetComponent<VehiclePhysics>();
}

float GameplayBikeMotion::CurrentSpeed() const {
  return physics_ ? physics_->ForwardSpeed() : 0.0f;
}

int GameplayBikeMotion::CurrentGear() const {
  return physics_ ? physics_->Gear() : 0;
}

}  // namespace sr
