#pragma once
// Axis-aligned box in metres, local or world space.

#include <cfloat>

#include "engine/core/math.h"

namespace sr {

struct Bounds {
  Vec3 min{FLT_MAX};
  Vec3 max{-FLT_MAX};

  /// True until a point has been added.
  bool Empty() const { return min.x > max.x; }
  Vec3 Center() const { return Empty() ? Vec3(0.0f) : (min + max) * 0.5f; }
  /// Half the size on each axis.
  Vec3 Extents() const { return Empty() ? Vec3(0.0f) : (max - min) * 0.5f; }
  void Encapsulate(Vec3 p) {
    min = glm::min(min, p);
    max = glm::max(max, p);
  }
  void Encapsulate(const Bounds& b) {
    if (b.Empty()) return;
    Encapsulate(b.min);
    Encapsulate(b.max);
  }
  /// The box around this box after `m` (which may rotate and scale).
  Bounds Transformed(const Mat4& m) const {
    Bounds out;
    if (Empty()) return out;
    Vec3 c = Vec3(m * Vec4(Center(), 1.0f));
    Vec3 e = Extents();
    // Each world axis takes the absolute sum of the rotated extents.
    Vec3 w{0.0f};
    for (int i = 0; i < 3; ++i) w += glm::abs(Vec3(m[i])) * e[i];
    out.min = c - w;
    out.max = c + w;
    return out;
  }
};

}  // namespace sr
