#pragma once
// A view into the scene. Cameras draw in order of `depth` (render-texture cameras first);
// the main camera is the live one on the object tagged "MainCamera".
//
// The world is left-handed (x right, y up, z forward); the camera looks along its +z. View
// and projection matrices convert to GL's right-handed clip space.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/pixel_rect.h"
#include "engine/render/render_backend.h"
#include "engine/render/render_slot.h"
#include "engine/render/texture.h"

namespace sr {

class Engine;

/// A ray in world space; `direction` is unit length.
struct Ray {
  Vec3 origin{0.0f};
  Vec3 direction{0.0f, 0.0f, 1.0f};
};

class Camera : public Component {
 public:
  ~Camera() override;

  /// Vertical field of view, degrees (1..179).
  float fieldOfView = 60.0f;
  /// Near and far clip planes, metres in front of the camera.
  float nearClip = 0.3f;
  float farClip = 1000.0f;
  /// Drawing order: lower first, higher on top.
  float depth = 0.0f;
  CameraClear clearFlags = CameraClear::Sky;
  Vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
  /// Draws into this texture (Texture::CreateRenderTarget) instead of the screen.
  TexturePtr targetTexture;
  /// Part of the target drawn, as fractions of its size (origin bottom left).
  PixelRect viewport{0, 0, 1, 1};
  /// Object layers drawn: bit n for layer n.
  uint32_t cullingMask = 0xFFFFFFFFu;

  /// World to GL view space (camera at the origin looking down -z).
  Mat4 ViewMatrix() const;
  /// GL projection for this aspect ratio (width / height).
  Mat4 ProjectionMatrix(float aspect) const;
  /// Pixel size of what it draws into: the target texture, or the screen.
  Vec2 TargetSize() const;
  /// Pixel size of its viewport of the target.
  Vec2 PixelSize() const;
  float Aspect() const;

  /// A world point in pixels of its target (origin bottom left) and metres in front (z;
  /// negative behind the camera).
  Vec3 WorldToScreenPoint(Vec3 world) const;
  /// A world point as fractions 0..1 of its viewport, z in metres in front.
  Vec3 WorldToViewportPoint(Vec3 world) const;
  /// The ray from the camera's near plane through a pixel of its target.
  Ray ScreenPointToRay(Vec2 pixel) const;

  /// The main camera of the engine's renderer, or null.
  static Camera* Main(const Engine& engine);

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class Renderer;
  RenderSlot slot_;
};

}  // namespace sr
