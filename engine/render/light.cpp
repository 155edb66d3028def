/*
 * Adds a light to the Renderer service when it is enabled and removes it when disabled or
 * destroyed, if its slot names a renderer.
 */
#include "engine/render/light.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/render/renderer.h"

namespace sr {

Light::~Light() {
  if (slot_.renderer) slot_.renderer->Remove(this);
}

Vec3 Light::Direction() const {
  return glm::normalize(GetTransform().Forward());
}

void Light::OnEnable() {
  if (Renderer* r = GetEngine().Service<Renderer>()) r->Add(this);
}

void Light::OnDisable() {
  if (slot_.renderer) slot_.renderer->Remove(this);
}

}  // namespace sr
