/*
 * Registers the component with the engine's Renderer while it is enabled and, through
 * slot_.renderer, passes on changes that affect merged static geometry; while that pointer is
 * null, the setters only store their values.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/render/renderer.h"

namespace sr {

MeshRenderer::MeshRenderer(MeshPtr mesh, MaterialPtr material, bool staticBatch)
    : mesh_(std::move(mesh)), material_(std::move(material)), static_(staticBatch) {}

MeshRenderer::~MeshRenderer() {
  if (slot_.renderer) slot_.renderer->Remove(this);
}

void MeshRenderer::SetMesh(MeshPtr mesh) {
  mesh_ = std::move(mesh);
  Changed();
}

void MeshRenderer::SetMaterial(MaterialPtr material) {
  material_ = std::move(material);
  Changed();
}

void MeshRenderer::SetStaticBatch(bool staticBatch) {
  if (static_ == staticBatch) return;
  // Move between the renderer's static and dynamic lists.
  Renderer* r = slot_.renderer;
  // The flag flips between the two calls, so Remove still sees the old value and Add the new one.
  if (r) r->Remove(this);
  static_ = staticBatch;
  if (r) r->Add(this);
}

void MeshRenderer::Changed() {
  // A new mesh or material on a non-static piece notifies nobody.
  if (static_ && slot_.renderer) slot_.renderer->MarkStaticDirty();
}

Bounds MeshRenderer::WorldBounds() const {
  if (!mesh_) return {};
  return mesh_->LocalBounds().Transformed(GetTransform().LocalToWorld());
}

void MeshRenderer::OnEnable() {
  if (Renderer* r = GetEngine().Service<Renderer>()) r->Add(this);
}

void MeshRenderer::OnDisable() {
  if (slot_.renderer) slot_.renderer->Remove(this);
}

}  // namespace sr
