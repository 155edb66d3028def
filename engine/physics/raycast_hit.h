#pragma once
// What a ray cast found.

#include "engine/core/math.h"

namespace sr {

class Collider;
class Rigidbody;

struct RaycastHit {
  /// World point where the ray met the surface, metres.
  Vec3 point{0.0f};
  /// Unit surface normal at the point, facing the ray's origin side.
  Vec3 normal{0.0f, 1.0f, 0.0f};
  /// Distance from the ray's origin to the point, metres.
  float distance = 0.0f;
  /// The collider hit; valid until it is destroyed (at the earliest, the end of the frame).
  Collider* collider = nullptr;
  /// The body the collider belongs to, or null for a static collider.
  Rigidbody* rigidbody = nullptr;
};

}  // namespace sr
