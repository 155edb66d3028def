#pragma once
// One point of a skid-mark strip, as the skid-mark ring holds it. Plain data; every ring slot
// starts as an empty section (all vectors zero, intensity 0, lastIndex 0).

#include <cstdint>

#include "engine/core/math.h"

namespace sr {

struct markSection {
  /// Contact point lifted by the ground offset along the normal, world metres.
  Vec3 pos{0.0f};
  /// Unit ground normal at the contact.
  Vec3 normal{0.0f};
  /// (cross direction x, y, z, 1).
  Vec4 tangent{0.0f};
  /// Left edge of the strip at this point, world metres.
  Vec3 posl{0.0f};
  /// Right edge of the strip at this point, world metres.
  Vec3 posr{0.0f};
  /// Opacity of the mark here, 0..1.
  float intensity = 0.0f;
  /// Running number of the previous section of the same strip; -1 for a strip's first.
  int32_t lastIndex = 0;
};

}  // namespace sr
