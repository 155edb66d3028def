/*
 * Clamps the sphere's radius at zero, announces changes through GeometryChanged() and describes
 * the shape on request.
 */
#include "engine/physics/sphere_collider.h"

#include <algorithm>

namespace sr {

void SphereCollider::SetRadius(float radius) {
  radius_ = std::max(radius, 0.0f);
  GeometryChanged();
}

ColliderGeometry SphereCollider::Geometry() const {
  ColliderGeometry g;
  g.kind = ColliderGeometry::Kind::Sphere;
  g.radius = radius_;
  return g;
}

}  // namespace sr
