#pragma once
// The convex hull of a set of points in the object's local space (car bodies, rocks). The hull
// is rounded outwards by Bullet's 4 cm collision margin.

#include <vector>

#include "engine/physics/collider.h"

namespace sr {

class ConvexCollider : public Collider {
 public:
  ConvexCollider() = default;
  explicit ConvexCollider(std::vector<Vec3> points) : points_(std::move(points)) {}

  const std::vector<Vec3>& Points() const { return points_; }
  /// Fewer than four points that span a volume give an error line and no shape.
  void SetPoints(std::vector<Vec3> points);

  ColliderGeometry Geometry() const override;

 private:
  std::vector<Vec3> points_;
};

}  // namespace sr
