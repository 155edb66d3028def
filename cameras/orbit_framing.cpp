/*
 * Places the camera from the target's flattened heading on each enable, so Player must be set
 * beforehand; without it the camera stays put.
 */
#include "cameras/orbit_framing.h"

#include <cmath>

#include "cameras/camerroate.h"
#include "engine/core/object.h"

namespace sr {

void GameplayOrbitFraming::OnEnable() {
  const camerroate* orbit = GetObject().GetComponent<camerroate>();
  if (!orbit || !orbit->Player) return;
  const Transform& target = orbit->Player->GetTransform();
  // Behind the vehicle on the ground plane, whatever its pitch and roll.
  Vec3 forward = target.Forward();
  forward.y = 0.0f;
  // A vehicle pointing straight up or down flattens to almost nothing, which can't be normalized.
  if (glm::length(forward) < 1e-4f) forward = kForward;
  const Vec3 behind = QuatFromEuler({0.0f, startAngle, 0.0f}) * -glm::normalize(forward);
  const Vec3 pivot = target.Position();
  Transform& t = GetTransform();
  t.SetPosition(pivot + behind * distance + kUp * height);
  t.LookAt(pivot + kUp * lookHeight);
}

}  // namespace sr
