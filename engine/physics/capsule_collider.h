#pragma once
// A capsule around Center(): a cylinder with two half-sphere caps along a local axis.

#include "engine/physics/collider.h"

namespace sr {

class CapsuleCollider : public Collider {
 public:
  CapsuleCollider() = default;
  CapsuleCollider(float radius, float height, int axis = 1)
      : radius_(radius), height_(height), axis_(axis) {}

  /// Radius in local units (default 0.5).
  float Radius() const { return radius_; }
  void SetRadius(float radius);
  /// Total length including both caps (default 2); never less than twice the radius.
  float Height() const { return height_; }
  void SetHeight(float height);
  /// Local axis of the capsule: 0 x, 1 y (default), 2 z.
  int Direction() const { return axis_; }
  void SetDirection(int axis);

  ColliderGeometry Geometry() const override;

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int axis_ = 1;
};

}  // namespace sr
