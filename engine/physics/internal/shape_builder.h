#pragma once
// Internal to engine/physics: Bullet shapes from collider geometry.

#include <memory>
#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/internal/physics_core.h"

namespace sr {

struct BuiltShape {
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btTriangleIndexVertexArray> meshData;
  TriangleMeshPtr meshKeep;
  std::vector<btVector4> planes;  // convex hulls: outward face planes, margin included
  float volume = 0.0f;            // m³ at the built scale, for sharing a body's mass
};

/// Builds the shape of `geometry` at world scale `scale`; false with `error` set when the
/// geometry cannot make a shape (too few hull points, bad mesh indices).
bool BuildShape(const ColliderGeometry& geometry, Vec3 scale, BuiltShape& out, std::string& error);

/// (Re)builds the collider's shape at world scale `scale` when its geometry or scale changed;
/// false (with an error line, once) when it cannot have one.
bool EnsureShape(Collider& c, Vec3 scale);

}  // namespace sr
