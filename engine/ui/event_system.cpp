/*
 * Turns touch phases into press, drag and release calls on buttons, toggles and sliders. Process
 * feeds a frame's touches to Handle, which finds or claims a pointer slot and passes it to Press,
 * Track or Lift. Each of these hit-tests the current position again, and the slot remembers the
 * control held between calls. An ended slot stays occupied until a later Process frees it or the
 * same id begins again.
 */
#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_element_list.h"

namespace sr {

namespace {

const Object* HitObject(const UiElementList& elements, Vec2 point) {
  const UiElement* e = elements.HitTest(point);
  return e ? e->object : nullptr;
}

}  // namespace

EventSystem::Target EventSystem::Resolve(const Object* hit) {
  // The nearest live control on the element or above it owns the touch, as a label inside a
  // button hands its touches to the button.
  for (const Object* o = hit; o; o = o->Parent()) {
    // Only liveness is tested here, so a live control that is not interactable still ends the
    // climb; Press then holds nothing, and no ancestor gets the touch.
    if (Button* b = o->GetComponent<Button>(); b && b->IsActiveAndEnabled()) return {b};
    if (Toggle* t = o->GetComponent<Toggle>(); t && t->IsActiveAndEnabled()) return {nullptr, t};
    if (Slider* s = o->GetComponent<Slider>(); s && s->IsActiveAndEnabled())
      return {nullptr, nullptr, s};
  }
  return {};
}

EventSystem::Pointer* EventSystem::Find(int id) {
  for (Pointer& p : pointers_)
    if (p.used && p.id == id) return &p;
  return nullptr;
}

void EventSystem::Process(std::span<const Touch> touches, const UiElementList& elements) {
  for (Pointer& p : pointers_) {
    if (p.ended) p = Pointer{};
    p.seen = false;
  }
  // Pointers created while this is set are marked fromInput, which lets the sweep below cancel
  // them once their touch stops arriving.
  processing_ = true;
  for (const Touch& t : touches) Handle(t.id, t.position, t.phase, elements);
  processing_ = false;
  for (Pointer& p : pointers_) {
    if (!p.used || p.seen || p.ended || !p.fromInput) continue;
    Cancel(p);
    p.over = false;
    p.ended = true;
  }
}

void EventSystem::Handle(int id, Vec2 screenPoint, TouchPhase phase,
                         const UiElementList& elements) {
  Pointer* p = Find(id);
  // Find also returns ended slots, so an id that begins again before the next Process reuses its
  // slot instead of taking a second one.
  bool fresh = !p || p->ended;
  if (fresh) {
    // A tap shorter than a frame reaches us as Ended alone: it still presses first.
    if (phase == TouchPhase::Canceled) return;
    if (!p)
      for (Pointer& slot : pointers_)
        if (!slot.used) {
          p = &slot;
          break;
        }
    if (!p) return;  // more pointers than anyone has fingers
    *p = Pointer{};
    p->used = true;
    p->id = id;
    p->position = screenPoint;
    p->fromInput = processing_;
    if (phase == TouchPhase::Began || phase == TouchPhase::Ended)
      Press(*p, elements);
    else
      p->over = HitObject(elements, screenPoint) != nullptr;  // began before we looked
  }
  p->seen = true;
  bool moved = p->position != screenPoint;
  p->position = screenPoint;
  switch (phase) {
    // A fresh Began was already handled by Press above. A fresh Ended goes through Press and then
    // Lift, so a short tap gives both press and release in one call.
    case TouchPhase::Began:
      if (!fresh) Track(*p, moved, elements);  // a repeated Began: keep what it holds
      break;
    case TouchPhase::Moved:
    case TouchPhase::Stationary:
      Track(*p, moved, elements);
      break;
    case TouchPhase::Ended:
      Lift(*p, false, elements);
      break;
    case TouchPhase::Canceled:
      Lift(*p, true, elements);
      break;
  }
}

void EventSystem::Press(Pointer& p, const UiElementList& elements) {
  const Object* hit = HitObject(elements, p.position);
  p.over = hit != nullptr;
  Target target = Resolve(hit);
  if (target.button && target.button->interactable) {
    // The hold is recorded before PointerDown runs listeners, so one that calls PressedButton or
    // ReleaseAll already finds it.
    p.button = target.button;
    target.button->PointerDown();
  } else if (target.toggle && target.toggle->interactable) {
    p.toggle = target.toggle;
    target.toggle->PointerDown();
  } else if (target.slider && target.slider->interactable) {
    p.slider = target.slider;
    target.slider->PointerDown(p.position);
  }
}

void EventSystem::Track(Pointer& p, bool moved, const UiElementList& elements) {
  const Object* hit = HitObject(elements, p.position);
  p.over = hit != nullptr;
  // A slider stays held wherever the pointer goes, unlike a button or toggle, which is let go as
  // soon as another control or none is under the pointer.
  if (p.slider) {
    if (moved) p.slider->PointerDrag(p.position);
    return;
  }
  if (!p.button && !p.toggle) return;
  // Checked on every frame, not just on moves: an animation may shrink the control away.
  Target under = Resolve(hit);
  if (Button* b = p.button.Get(); b && under.button != b) {
    b->PointerUp(false);
    p.button = nullptr;
  }
  if (Toggle* t = p.toggle.Get(); t && under.toggle != t) {
    t->PointerUp(false);
    p.toggle = nullptr;
  }
}

void EventSystem::Lift(Pointer& p, bool canceled, const UiElementList& elements) {
  const Object* hit = HitObject(elements, p.position);
  p.over = hit != nullptr;
  // Set before any listener runs, so PressedButton gives null for this pointer during onRelease
  // and onClick.
  p.ended = true;
  if (canceled) return Cancel(p);
  Target under = Resolve(hit);
  // Controls are compared, not elements: pressing a button's label and lifting over its background
  // still clicks.
  if (Button* b = p.button.Get()) b->PointerUp(under.button == b);
  if (Toggle* t = p.toggle.Get()) t->PointerUp(under.toggle == t);
  if (Slider* s = p.slider.Get()) {
    // Track does not run for an Ended touch, so the lift position is passed on as a last drag.
    s->PointerDrag(p.position);
    s->PointerUp();
  }
  p.button = nullptr;
  p.toggle = nullptr;
  p.slider = nullptr;
}

// Drops the holds without a click but leaves the slot's flags to the caller.
void EventSystem::Cancel(Pointer& p) {
  if (Button* b = p.button.Get()) b->PointerUp(false);
  if (Toggle* t = p.toggle.Get()) t->PointerUp(false);
  if (Slider* s = p.slider.Get()) s->PointerUp();
  p.button = nullptr;
  p.toggle = nullptr;
  p.slider = nullptr;
}

bool EventSystem::IsPointerOver(int id) const {
  return std::any_of(pointers_.begin(), pointers_.end(), [id](const Pointer& p) {
    return p.used && (id == kAnyPointer || p.id == id) && p.over;
  });
}

// Null also after the finger slid off, since Track clears the hold then.
Button* EventSystem::PressedButton(int id) const {
  for (const Pointer& p : pointers_)
    if (p.used && p.id == id && !p.ended) return p.button.Get();
  return nullptr;
}

void EventSystem::ReleaseAll() {
  for (Pointer& p : pointers_) {
    if (p.used) Cancel(p);
    // Wiped rather than marked ended, so IsPointerOver stops counting the pointer at once.
    p = Pointer{};
  }
}

}  // namespace sr
