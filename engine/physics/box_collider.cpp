/*
 * Holds a box's edge lengths, clamped at zero when set, and describes them as collider geometry.
 */
#include "engine/physics/box_collider.h"

namespace sr {

void BoxCollider::SetSize(Vec3 size) {
  size_ = glm::max(size, Vec3(0.0f));
  GeometryChanged();
}

ColliderGeometry BoxCollider::Geometry() const {
  ColliderGeometry g;
  g.kind = ColliderGeometry::Kind::Box;
  g.size = size_;
  return g;
}

}  // namespace sr
