#pragma once
// Layout of a UI element inside its parent's rectangle, in canvas units (the canvas maps a
// 1280x720 reference to the screen). Anchors and pivot are fractions of the parent rect.

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace sr {

/// Axis-aligned rectangle: x, y of the bottom-left corner, width and height.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  bool Contains(Vec2 p) const {
    return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
  }
  Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
};

class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  /// Size added to the anchor span (equals the size when both anchors coincide).
  Vec2 sizeDelta{100.0f, 100.0f};
  /// Pivot offset from the anchor reference point.
  Vec2 anchoredPosition{0.0f, 0.0f};

  /// Stretches to fill the parent with the given insets.
  void StretchToParent(float left = 0, float bottom = 0, float right = 0, float top = 0);
  /// Places a fixed-size element at an anchor point of the parent.
  void Place(Vec2 anchor, Vec2 size, Vec2 position = {0, 0}, Vec2 pivotIn = {0.5f, 0.5f});

  /// Rectangle in canvas units (before the object's scale).
  Rect CanvasRect() const;
  /// Rectangle in screen pixels, after canvas scaling and the object's (and parents') scale.
  Rect ScreenRect() const;
};

}  // namespace sr
