#pragma once
// A static triangle mesh (level geometry, ramps). It is always static: under a Rigidbody it
// follows its object's transform but takes no part in the body's mass or motion.

#include "engine/physics/collider.h"

namespace sr {

class MeshCollider : public Collider {
 public:
  MeshCollider() = default;
  explicit MeshCollider(TriangleMeshPtr mesh) : mesh_(std::move(mesh)) {}

  const TriangleMeshPtr& Mesh() const { return mesh_; }
  /// A mesh with no triangles, or indices out of range, gives an error line and no shape.
  void SetMesh(TriangleMeshPtr mesh);

  ColliderGeometry Geometry() const override;

 private:
  TriangleMeshPtr mesh_;
};

}  // namespace sr
