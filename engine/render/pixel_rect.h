#pragma once
// A rectangle in pixels with the origin at the bottom left, y up (the window and input
// convention): x, y of the bottom-left corner, width and height.

#include "engine/core/math.h"

namespace sr {

struct PixelRect {
  float x = 0, y = 0, width = 0, height = 0;

  Vec2 Min() const { return {x, y}; }
  Vec2 Max() const { return {x + width, y + height}; }
  Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  bool Contains(Vec2 p) const {
    return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
  }
  /// The overlap of two rectangles (zero size when they do not overlap).
  PixelRect Intersect(const PixelRect& o) const {
    Vec2 lo = glm::max(Min(), o.Min());
    Vec2 hi = glm::max(lo, glm::min(Max(), o.Max()));
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
  }
};

}  // namespace sr
