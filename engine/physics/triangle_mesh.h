#pragma once
// Triangles for a static mesh collider: vertices in the collider object's local space and
// three indices per triangle. Shared and immutable once made.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"

namespace sr {

struct TriangleMesh {
  std::vector<Vec3> vertices;
  /// Three indices into `vertices` per triangle; both faces of a triangle collide.
  std::vector<uint32_t> indices;
};

using TriangleMeshPtr = std::shared_ptr<const TriangleMesh>;

}  // namespace sr
