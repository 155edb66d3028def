#pragma once
// A box around Center(), its edges along the object's local axes.

#include "engine/physics/collider.h"

namespace sr {

class BoxCollider : public Collider {
 public:
  BoxCollider() = default;
  explicit BoxCollider(Vec3 size) : size_(size) {}

  /// Full edge lengths in local units (default 1 each).
  Vec3 Size() const { return size_; }
  void SetSize(Vec3 size);

  ColliderGeometry Geometry() const override;

 private:
  Vec3 size_{1.0f};
};

}  // namespace sr
