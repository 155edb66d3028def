#pragma once
// The live UI elements of a frame in draw order (back to front), with their screen rectangles:
// what the event system hit-tests (front to back) and what the draw list is made from.
// Rebuilt from the canvases whenever asked; it keeps its storage between frames.

#include <span>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/rect_layout.h"

namespace sr {

class Canvas;
class Image;
class Object;
class Text;

struct UiElement {
  Object* object = nullptr;
  /// Laid out and scaled, in screen pixels.
  Rect screenRect;
  /// Canvas units to screen pixels (for radii, font sizes and offsets).
  Vec2 scale{1, 1};
  /// Product of the UI animation alphas from the canvas down.
  float alpha = 1.0f;
  /// Live components on the element, or null.
  Image* image = nullptr;
  Text* text = nullptr;
  /// A raycast-target image or text: it takes pointer events and blocks what is behind.
  bool blocksPointer = false;
};

class UiElementList {
 public:
  UiElementList();
  /// Lays out every live canvas of `canvases` (back to front) on a screen of `screen` pixels.
  void Build(std::span<Canvas* const> canvases, Vec2 screen);
  void Clear() { elements_.clear(); }
  std::span<const UiElement> Elements() const { return elements_; }
  /// The front-most element that blocks the pointer at `screenPoint`, or null.
  const UiElement* HitTest(Vec2 screenPoint) const;

 private:
  void Visit(Object& object, const RectLayout& parent, float alpha, bool isRoot);
  std::vector<UiElement> elements_;
};

}  // namespace sr
