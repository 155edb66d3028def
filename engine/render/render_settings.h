#pragma once
// Scene-wide look: the sky gradient behind everything, ambient light, and distance fog.
// Scene builders set them on the renderer (Renderer::Settings()) when their scene loads.

#include "engine/core/math.h"

namespace sr {

/// Sky colours by elevation: `horizon` at the horizon, blending to `top` straight up and to
/// `ground` straight down; the exponents shape the blend (below 1: the colour changes close
/// to the horizon).
struct SkyGradient {
  Vec4 top{0.25f, 0.47f, 0.85f, 1.0f};
  Vec4 horizon{0.75f, 0.85f, 0.95f, 1.0f};
  Vec4 ground{0.42f, 0.40f, 0.38f, 1.0f};
  float topExponent = 0.6f;
  float groundExponent = 0.5f;

  /// The sky's colour looking along `direction` (world space, any length). The GL sky shader
  /// computes the same.
  Vec4 Evaluate(Vec3 direction) const;
};

/// Linear distance fog: none up to `start` metres from the camera, all `color` from `end`.
struct Fog {
  bool enabled = false;
  Vec4 color{0.75f, 0.85f, 0.95f, 1.0f};
  float start = 80.0f;
  float end = 300.0f;

  /// How much of the surface colour is left at `distance` metres: 1 near, 0 in full fog.
  float Visibility(float distance) const;
};

struct RenderSettings {
  SkyGradient sky;
  /// Light reaching every lit surface from all around (colour x intensity).
  Vec3 ambient{0.35f, 0.37f, 0.42f};
  Fog fog;
};

}  // namespace sr
