/*
 * Holds a capsule's measures and reports a geometry whose length and axis are valid.
 */
#include "engine/physics/capsule_collider.h"

#include <algorithm>

namespace sr {

void CapsuleCollider::SetRadius(float radius) {
  radius_ = std::max(radius, 0.0f);
  GeometryChanged();
}

void CapsuleCollider::SetHeight(float height) {
  height_ = std::max(height, 0.0f);
  GeometryChanged();
}

void CapsuleCollider::SetDirection(int axis) {
  axis_ = std::clamp(axis, 0, 2);
  GeometryChanged();
}

ColliderGeometry CapsuleCollider::Geometry() const {
  ColliderGeometry g;
  g.kind = ColliderGeometry::Kind::Capsule;
  g.radius = radius_;
  // Radius 0.8 with height 1 is reported as 1.6, while the stored height stays 1.
  g.height = std::max(height_, 2.0f * radius_);
  g.axis = std::clamp(axis_, 0, 2);
  return g;
}

}  // namespace sr
