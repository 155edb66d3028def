#pragma once
// Where a UI element lands: its laid-out rectangle in canvas units and the mapping from canvas
// units to screen pixels that the canvas scale and every scale up the chain make. UI elements
// do not rotate; object scale applies about each element's pivot.

#include "engine/core/math.h"
#include "engine/ui/rect_transform.h"

namespace sr {

class Canvas;
class Object;

struct RectLayout {
  /// Laid-out rectangle in canvas units, before this element's and its parents' scale.
  Rect rect;
  /// Canvas units to screen pixels: screen = point * scale + offset.
  Vec2 scale{1.0f, 1.0f};
  Vec2 offset{0.0f, 0.0f};

  Vec2 ToScreen(Vec2 canvasPoint) const { return canvasPoint * scale + offset; }
  /// `rect` in screen pixels (origin bottom left), normalised if a scale is negative.
  Rect ScreenRect() const;

  /// The whole canvas on a screen of `screen` pixels.
  static RectLayout ForCanvas(const Canvas& canvas, Vec2 screen);
  /// A plain screen-space root (an element under no canvas): one unit per pixel.
  static RectLayout ForScreen(Vec2 screen);
  /// A child with layout `rt` and local scale `localScale` (x, y used) inside this one.
  RectLayout Child(const RectTransform& rt, Vec3 localScale) const;
};

/// Layout of `object` found by walking up to its canvas (or to the root, when there is none).
/// Objects without a RectTransform pass their parent's layout through.
RectLayout LayoutOf(const Object& object, Vec2 screen);

}  // namespace sr
