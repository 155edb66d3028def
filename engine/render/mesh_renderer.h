#pragma once
// Draws a mesh with a material at its object's transform. Level pieces that never move set
// staticBatch: the renderer merges them by material into a few large meshes (rebuilt when a
// static piece is enabled, disabled or changes mesh or material; moving one afterwards is not
// seen until then). Switching the component off (SetEnabled(false)) hides it.

#include "engine/core/component.h"
#include "engine/render/bounds.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_slot.h"

namespace sr {

class MeshRenderer : public Component {
 public:
  MeshRenderer() = default;
  MeshRenderer(MeshPtr mesh, MaterialPtr material, bool staticBatch = false);
  ~MeshRenderer() override;

  const MeshPtr& GetMesh() const { return mesh_; }
  void SetMesh(MeshPtr mesh);
  const MaterialPtr& GetMaterial() const { return material_; }
  void SetMaterial(MaterialPtr material);
  bool StaticBatch() const { return static_; }
  /// Marks a piece that never moves, to be merged with others of its material.
  void SetStaticBatch(bool staticBatch);
  /// Casts the sun's shadow.
  bool castShadows = true;

  /// The mesh's box in world space (empty without a mesh).
  Bounds WorldBounds() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class Renderer;
  void Changed();

  MeshPtr mesh_;
  MaterialPtr material_;
  bool static_ = false;
  RenderSlot slot_;
};

}  // namespace sr
