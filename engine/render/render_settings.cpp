/*
 * Evaluates the sky gradient by elevation and linear fog by distance.
 */
#include "engine/render/render_settings.h"

#include <cmath>

namespace sr {

Vec4 SkyGradient::Evaluate(Vec3 direction) const {
  float len = glm::length(direction);
  float y = len > 0.0f ? glm::clamp(direction.y / len, -1.0f, 1.0f) : 0.0f;
  if (y >= 0.0f) return glm::mix(horizon, top, std::pow(y, topExponent));
  return glm::mix(horizon, ground, std::pow(-y, groundExponent));
}

float Fog::Visibility(float distance) const {
  if (!enabled) return 1.0f;
  // An empty or reversed range becomes a hard step at `end`, which avoids dividing by zero.
  if (end <= start) return distance >= end ? 0.0f : 1.0f;
  return glm::clamp((end - distance) / (end - start), 0.0f, 1.0f);
}

}  // namespace sr
