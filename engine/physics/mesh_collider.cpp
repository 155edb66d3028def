/*
 * Holds the mesh and hands it on as collider geometry; replacing it calls GeometryChanged().
 */
#include "engine/physics/mesh_collider.h"

namespace sr {

void MeshCollider::SetMesh(TriangleMeshPtr mesh) {
  mesh_ = std::move(mesh);
  GeometryChanged();
}

ColliderGeometry MeshCollider::Geometry() const {
  ColliderGeometry g;
  g.kind = ColliderGeometry::Kind::Mesh;
  g.mesh = mesh_;
  return g;
}

}  // namespace sr
