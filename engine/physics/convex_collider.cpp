/*
 * Stores a point cloud and offers it as convex collider geometry.
 */
#include "engine/physics/convex_collider.h"

namespace sr {

void ConvexCollider::SetPoints(std::vector<Vec3> points) {
  points_ = std::move(points);
  GeometryChanged();
}

ColliderGeometry ConvexCollider::Geometry() const {
  ColliderGeometry g;
  g.kind = ColliderGeometry::Kind::Convex;
  // Borrowed, not copied: the geometry must not outlive this collider.
  g.points = &points_;
  return g;
}

}  // namespace sr
