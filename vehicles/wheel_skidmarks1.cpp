/*
 * Start looks up the root object, wheel collider and skid-mark manager that later steps rely on.
 * FixedUpdate reads the contact and passes it to Sample, which carries lastSkidmark from step to
 * step so consecutive sections join up.
 */
#include "vehicles/wheel_skidmarks1.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "vehicles/skidmarks1.h"

namespace sr {

void WheelSkidmarks1::Start() {
  Object* root = &GetObject();
  while (root->Parent()) root = root->Parent();
  skidCaller = root;
  wheel_col = GetObject().GetComponent<WheelCollider>();
  skidmarks = GetScene().FindComponent<Skidmarks1>();
  manager_ = skidmarks;
  if (!skidmarks) Log::Error("No skidmarks object found. Skidmarks will not be drawn");
}

void WheelSkidmarks1::FixedUpdate() {
  // The manager found at start may have been destroyed since.
  if (skidmarks && manager_.LifeOf() && !manager_) skidmarks = nullptr;
  if (!skidmarks || !wheel_col) return;
  WheelHit hit;
  // A wheel off the ground still goes through Sample: its zero slip fails the default threshold,
  // which ends the strip.
  if (!wheel_col->GetGroundHit(hit)) {
    hit = WheelHit{};
    hit.normal = Vec3(0.0f);  // in the air every field reads zero
  }
  const Rigidbody* body = skidCaller ? skidCaller->GetComponent<Rigidbody>() : nullptr;
  Sample(hit, body ? body->Velocity() : Vec3(0.0f), GetEngine().GetTime().DeltaTime());
}

void WheelSkidmarks1::Sample(const WheelHit& hit, Vec3 callerVelocity, float stepTime) {
  if (!skidmarks) return;
  const float slip = std::abs(hit.sidewaysSlip);
  if (slip > startSlipValue) {
    // Shifts the mark two steps of travel along the velocity: 20 m/s with a 0.02 s step gives 0.8
    // m.
    const Vec3 position = hit.point + 2.0f * callerVelocity * stepTime;
    // Slip of -0.6 or 0.6 passes 0.3 as strength.
    lastSkidmark = skidmarks->AddSkidMark(position, hit.normal, slip * 0.5f, lastSkidmark);
  } else {
    lastSkidmark = -1;  // the strip ends; the next slide starts a new one
  }
}

}  // namespace sr
