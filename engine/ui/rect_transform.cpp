/*
 * Writes anchor presets and answers where the element lies. Each query runs LayoutOf afresh, so it
 * follows changes up the chain at the cost of a walk.
 */
#include "engine/ui/rect_transform.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/ui_system.h"

namespace sr {

void RectTransform::StretchToParent(float left, float bottom, float right, float top) {
  anchorMin = {0.0f, 0.0f};
  anchorMax = {1.0f, 1.0f};
  // Insets of 10 left and 30 right with pivot 0.5 give a size delta of -40 and a position of -10.
  sizeDelta = {-(left + right), -(bottom + top)};
  // Keep the insets exact whatever the pivot is.
  anchoredPosition = {left - (left + right) * pivot.x, bottom - (bottom + top) * pivot.y};
}

void RectTransform::Place(Vec2 anchor, Vec2 size, Vec2 position, Vec2 pivotIn) {
  anchorMin = anchorMax = anchor;
  sizeDelta = size;
  anchoredPosition = position;
  pivot = pivotIn;
}

Rect RectTransform::CanvasRect() const {
  return LayoutOf(GetObject(), UiSystem::ScreenSizeOf(GetEngine())).rect;
}

Rect RectTransform::ScreenRect() const {
  return LayoutOf(GetObject(), UiSystem::ScreenSizeOf(GetEngine())).ScreenRect();
}

}  // namespace sr
