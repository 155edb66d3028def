#pragma once
// A light. The sun is a directional light shining along its object's +z (forward); the first
// live one is the sun, and it casts shadows when `shadows` is set and the quality preset has
// them. Point lights (police lights) light what is within `range`; the renderer uses the
// nearest four to each camera. Switch a light off with SetEnabled(false).

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/render_slot.h"

namespace sr {

enum class LightType { Directional, Point };

class Light : public Component {
 public:
  Light() = default;
  explicit Light(LightType type, Vec4 color = {1, 1, 1, 1}, float intensity = 1.0f)
      : type(type), color(color), intensity(intensity) {}
  ~Light() override;

  LightType type = LightType::Directional;
  Vec4 color{1.0f, 0.96f, 0.9f, 1.0f};
  /// Multiplies the colour (1: as is).
  float intensity = 1.0f;
  /// Point lights: metres at which the light has faded to nothing.
  float range = 10.0f;
  /// Directional lights: casts shadows.
  bool shadows = true;

  /// Unit direction the light travels (its object's forward).
  Vec3 Direction() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class Renderer;
  RenderSlot slot_;
};

}  // namespace sr
