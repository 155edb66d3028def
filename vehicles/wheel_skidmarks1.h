#pragma once
// Skid-mark emitter on a wheel collider's object: every physics step it reads the wheel's
// ground contact and, while the wheel slides sideways harder than `startSlipValue`, adds a
// section to the scene's Skidmarks1 strip by strip. The manager places one on every wheel.

#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace sr {

class Object;
class Skidmarks1;
class WheelCollider;
struct WheelHit;

class WheelSkidmarks1 : public Behaviour {
 public:
  /// The wheel's vehicle (root object of the wheel's hierarchy); set at start. Its body's
  /// velocity places the marks.
  Object* skidCaller = nullptr;
  /// Sideways slip (as the wheel collider reports it) above which the wheel marks.
  float startSlipValue = 0.4f;
  /// Where sections go; set at start, null when the scene has no manager.
  Skidmarks1* skidmarks = nullptr;
  /// The wheel collider on this object; set at start.
  WheelCollider* wheel_col = nullptr;

  /// Finds the vehicle, the wheel and the scene's manager.
  void Start() override;
  /// Marks from the wheel's ground contact of the last step.
  void FixedUpdate() override;

  /// One step of marking from a ground contact (all zero in the air): `callerVelocity` is the
  /// vehicle body's velocity in m/s, `stepTime` the physics step in seconds.
  void Sample(const WheelHit& hit, Vec3 callerVelocity, float stepTime);

  /// Running number of this wheel's last section, -1 when not in a strip.
  int32_t LastSkidmark() const { return lastSkidmark; }

 private:
  int32_t lastSkidmark = -1;
  Ref<Skidmarks1> manager_;  // tells when the manager has gone
};

}  // namespace sr
