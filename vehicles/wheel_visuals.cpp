/*
 * Start caches the physics component and the fork's rest rotation; LateUpdate then copies collider
 * world poses to the model, the size of `wheels` alone choosing one-to-one or paired placement.
 */
#include "vehicles/wheel_visuals.h"

#include "engine/core/object.h"
#include "engine/physics/wheel_collider.h"
#include "platform/vehicle_physics.h"

namespace sr {

void GameplayWheelVisuals::Start() {
  physics_ = GetObject().GetComponent<VehiclePhysics>();
  // Taken once, before any steering, so each frame turns from rest and angles don't accumulate.
  if (fork) forkRest_ = fork->GetTransform().LocalRotation();
}

void GameplayWheelVisuals::LateUpdate() {
  if (!physics_) return;
  if (wheels.size() == 4) {
    for (int i = 0; i < 4; ++i) {
      const WheelCollider* wheel = physics_->Wheel(i);
      if (!wheel || !wheels[size_t(i)]) continue;
      Vec3 position;
      Quat rotation;
      wheel->GetWorldPose(position, rotation);
      wheels[size_t(i)]->GetTransform().SetPositionAndRotation(position, rotation);
    }
    return;
  }
  if (wheels.size() != 2) return;
  for (int pair = 0; pair < 2; ++pair) {
    const WheelCollider* a = physics_->Wheel(2 * pair);
    const WheelCollider* b = physics_->Wheel(2 * pair + 1);
    Object* visual = wheels[size_t(pair)];
    if (!a || !b || !visual) continue;
    Vec3 pa, pb;
    Quat ra, rb;
    a->GetWorldPose(pa, ra);
    b->GetWorldPose(pb, rb);
    // Turned before the wheel is placed, since a wheel parented under the fork would otherwise be
    // carried off its pose.
    if (pair == 0 && fork)
      fork->GetTransform().SetLocalRotation(forkRest_ *
                                            QuatFromEuler({0.0f, a->SteerAngle(), 0.0f}));
    // Only position is averaged (heights 0.30 and 0.34 give 0.32); rotation is the first
    // collider's.
    visual->GetTransform().SetPositionAndRotation(0.5f * (pa + pb), ra);
  }
}

}  // namespace sr
