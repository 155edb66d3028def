#pragma once
// Thumbnails of the vehicle models: a model shot once by a camera of its own into a render
// texture, far from the rest of the scene.

#include "content/vehicle_catalog.h"
#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace sr {

class Scene;

/// How a thumbnail is shot.
struct ThumbnailOptions {
  /// Texture size, pixels.
  int width = 256;
  int height = 160;
  Vec4 background{0.86f, 0.89f, 0.93f, 1.0f};
  /// Where the model is put for the shot, world metres: far from everything else, and
  /// distinct for thumbnails shot in the same frame (20 m apart is enough).
  Vec3 studio{0.0f, -5000.0f, 0.0f};
  /// Camera direction around the model: yaw from straight ahead (positive: from the front
  /// right) and pitch down, degrees.
  float yaw = 35.0f;
  float pitch = 16.0f;
  /// Share of the picture's width or height (whichever is tighter) the model's outline spans,
  /// centred; 0.1..1.
  float fill = 0.9f;
};

/// Shoots `spec` into a new render texture: builds the model and a camera framing it at
/// `options.studio`, which draw once in the next rendered frame and then remove themselves.
/// Lit by the scene's sun and ambient light. Without a renderer, or with the null backend,
/// returns null and builds nothing.
TexturePtr RenderVehicleThumbnail(Scene& scene, const VehicleSpec& spec,
                                  const ThumbnailOptions& options = {});

}  // namespace sr
