#pragma once
// A sphere around Center().

#include "engine/physics/collider.h"

namespace sr {

class SphereCollider : public Collider {
 public:
  SphereCollider() = default;
  explicit SphereCollider(float radius) : radius_(radius) {}

  /// Radius in local units (default 0.5); a non-uniform scale uses its largest axis.
  float Radius() const { return radius_; }
  void SetRadius(float radius);

  ColliderGeometry Geometry() const override;

 private:
  float radius_ = 0.5f;
};

}  // namespace sr
