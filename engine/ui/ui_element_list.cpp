/*
 * Walks each canvas's object tree depth first, passing layout and alpha down, and records an
 * element for each object with an enabled image or text. Parents come before their children and
 * siblings keep their order, so the flat list is the draw order and HitTest reads it backwards.
 */
#include "engine/ui/ui_element_list.h"

#include <cmath>

#include "engine/core/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_animation.h"

namespace sr {

UiElementList::UiElementList() {
  elements_.reserve(256);
}

void UiElementList::Build(std::span<Canvas* const> canvases, Vec2 screen) {
  // Pointers from an earlier HitTest end here.
  elements_.clear();
  for (Canvas* canvas : canvases)
    Visit(canvas->GetObject(), RectLayout::ForCanvas(*canvas, screen), 1.0f, true);
}

void UiElementList::Visit(Object& object, const RectLayout& parent, float alpha, bool isRoot) {
  // Returning skips the whole subtree, not just this object.
  if (!object.ActiveInHierarchy() || object.IsDestroyed()) return;
  RectLayout layout = parent;
  // The root already has its canvas's layout; applying its own RectTransform would lay it out
  // twice.
  if (!isRoot)
    if (const RectTransform* rt = object.GetComponent<RectTransform>())
      layout = parent.Child(*rt, object.GetTransform().LocalScale());
  if (const UiAnimation* anim = object.GetComponent<UiAnimation>();
      anim && anim->IsActiveAndEnabled())
    alpha *= anim->Alpha();

  Image* image = object.GetComponent<Image>();
  if (image && !image->Enabled()) image = nullptr;
  Text* text = object.GetComponent<Text>();
  if (text && !text->Enabled()) text = nullptr;
  // Objects with neither add no element but still shape their children's layout and alpha.
  if (image || text) {
    UiElement e;
    e.object = &object;
    e.screenRect = layout.ScreenRect();
    // Made positive so a mirrored element keeps positive sizes.
    e.scale = {std::fabs(layout.scale.x), std::fabs(layout.scale.y)};
    e.alpha = alpha;
    e.image = image;
    e.text = text;
    // Alpha plays no part: a fully clear image still blocks.
    e.blocksPointer = (image && image->raycastTarget) || (text && text->raycastTarget);
    elements_.push_back(e);
  }
  // Index loop over a stable list: nothing changes the tree while we lay it out.
  const std::vector<Object*>& children = object.Children();
  for (size_t i = 0; i < children.size(); ++i) Visit(*children[i], layout, alpha, false);
}

const UiElement* UiElementList::HitTest(Vec2 screenPoint) const {
  for (auto it = elements_.rbegin(); it != elements_.rend(); ++it)
    if (it->blocksPointer && it->screenRect.Contains(screenPoint)) return &*it;
  return nullptr;
}

}  // namespace sr
