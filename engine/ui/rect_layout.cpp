/*
 * Turns anchors, pivots and scales into a rectangle in canvas units plus a per-axis mapping to
 * screen pixels. LayoutOf recurses up to the nearest canvas, or to the root, and applies Child on
 * the way back down, so each level builds on its parent's result. Anchors and sizes work on
 * unscaled rectangles; scale gathers only in the mapping.
 */
#include "engine/ui/rect_layout.h"

#include <cmath>

#include "engine/core/object.h"
#include "engine/ui/canvas.h"

namespace sr {

Rect RectLayout::ScreenRect() const {
  Vec2 a = ToScreen({rect.x, rect.y});
  Vec2 b = ToScreen({rect.x + rect.width, rect.y + rect.height});
  return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

RectLayout RectLayout::ForCanvas(const Canvas& canvas, Vec2 screen) {
  Vec2 size = canvas.SizeFor(screen);
  float s = canvas.ScaleFor(screen);
  return {{0.0f, 0.0f, size.x, size.y}, {s, s}, {0.0f, 0.0f}};
}

RectLayout RectLayout::ForScreen(Vec2 screen) {
  return {{0.0f, 0.0f, screen.x, screen.y}};
}

RectLayout RectLayout::Child(const RectTransform& rt, Vec3 localScale) const {
  Vec2 origin{rect.x, rect.y};
  Vec2 extent{rect.width, rect.height};
  Vec2 anchorLo = origin + extent * rt.anchorMin;
  Vec2 anchorHi = origin + extent * rt.anchorMax;
  Vec2 size = (anchorHi - anchorLo) + rt.sizeDelta;
  Vec2 pivotAt = anchorLo + (anchorHi - anchorLo) * rt.pivot + rt.anchoredPosition;
  Vec2 corner = pivotAt - size * rt.pivot;

  RectLayout out;
  out.rect = {corner.x, corner.y, size.x, size.y};
  // Own scale about the pivot, then the parent's mapping.
  Vec2 s{localScale.x, localScale.y};
  out.scale = scale * s;
  // Keeps the pivot fixed on screen: with parent scale 2, pivot at 100 and own scale 0.5, the
  // offset is 100 and the pivot still maps to 200.
  out.offset = scale * (pivotAt * (Vec2(1.0f) - s)) + offset;
  return out;
}

RectLayout LayoutOf(const Object& object, Vec2 screen) {
  // A canvas ends the walk, so its own RectTransform and anything above it have no effect.
  if (const Canvas* canvas = object.GetComponent<Canvas>())
    return RectLayout::ForCanvas(*canvas, screen);
  RectLayout parent =
      object.Parent() ? LayoutOf(*object.Parent(), screen) : RectLayout::ForScreen(screen);
  const RectTransform* rt = object.GetComponent<RectTransform>();
  return rt ? parent.Child(*rt, object.GetTransform().LocalScale()) : parent;
}

}  // namespace sr
