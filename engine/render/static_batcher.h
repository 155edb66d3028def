#pragma once
// Merges static level pieces into a few large meshes: one per material, layer and shadow
// setting within each square cell of the ground plan. The merged vertices are in world space,
// so each merged mesh is one draw call with an identity transform.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace sr {

class MeshRenderer;

struct StaticBatch {
  MeshPtr mesh;
  MaterialPtr material;
  /// Bounding sphere in world space.
  Vec3 centre{0.0f};
  float radius = 0.0f;
  int layer = 0;
  bool castShadows = true;
  /// Pieces merged into it.
  int pieces = 0;
};

class StaticBatcher {
 public:
  /// Replaces the batches with merges of `pieces` (those with a valid mesh and a material).
  void Build(std::span<MeshRenderer* const> pieces, float cellSize);
  std::span<const StaticBatch> Batches() const { return batches_; }
  /// True when the pieces are not the ones merged, in order, with the same mesh versions.
  bool Stale(std::span<MeshRenderer* const> pieces) const;

 private:
  struct Source {
    const MeshRenderer* renderer;
    const Mesh* mesh;
    uint64_t version;
  };
  std::vector<StaticBatch> batches_;
  std::vector<Source> sources_;
};

}  // namespace sr
