/*
 * Signs a world text in to the engine's renderer when enabled, and out when disabled or destroyed;
 * with no renderer service, enabling does nothing.
 */
#include "engine/render/text_mesh.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/render/renderer.h"

namespace sr {

TextMesh::TextMesh(std::string_view text, Vec4 color, float size)
    : color(color), characterSize(size), text_(text) {}

TextMesh::~TextMesh() {
  if (slot_.renderer) slot_.renderer->Remove(this);
}

void TextMesh::OnEnable() {
  if (Renderer* r = GetEngine().Service<Renderer>()) r->Add(this);
}

void TextMesh::OnDisable() {
  if (slot_.renderer) slot_.renderer->Remove(this);
}

}  // namespace sr
