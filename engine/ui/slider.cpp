/*
 * Keeps a value within its bounds and mirrors it into the anchors of the fill and handle. Pointer
 * input becomes a fraction of the slider's screen width, then a value, and goes through SetValue
 * like other changes. A drag counts only after an accepted press.
 */
#include "engine/ui/slider.h"

#include <cmath>

#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"

namespace sr {

float Slider::Constrain(float v) const {
  // Sorting the bounds lets a reversed range work.
  float lo = std::fmin(minValue, maxValue), hi = std::fmax(minValue, maxValue);
  if (std::isnan(v)) v = lo;
  if (wholeNumbers) v = std::round(v);
  // Clamping follows rounding, so the bounds win: with a maximum of 2.5, 2.5 rounds to 3 and ends
  // at 2.5.
  return v < lo ? lo : (v > hi ? hi : v);
}

void Slider::SetValue(float v) {
  float next = Constrain(v);
  if (next == value_) return;
  // Stored and shown before the event, so listeners read the new state.
  value_ = next;
  UpdateVisuals();
  onValueChanged.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float v) {
  value_ = Constrain(v);
  UpdateVisuals();
}

float Slider::NormalizedValue() const {
  if (maxValue == minValue) return 0.0f;
  return Clamp01((value_ - minValue) / (maxValue - minValue));
}

void Slider::SetNormalizedValue(float t) {
  SetValue(Lerp(minValue, maxValue, Clamp01(t)));
}

void Slider::PointerDown(Vec2 screenPoint) {
  if (!IsActiveAndEnabled() || !interactable) return;
  dragging_ = true;
  SetFromPointer(screenPoint);
}

void Slider::PointerDrag(Vec2 screenPoint) {
  if (dragging_ && interactable) SetFromPointer(screenPoint);
}

void Slider::PointerUp() {
  dragging_ = false;
}

void Slider::Start() {
  UpdateVisuals();
}

void Slider::SetFromPointer(Vec2 screenPoint) {
  const RectTransform* rt = GetObject().GetComponent<RectTransform>();
  if (!rt) return;
  Rect r = rt->ScreenRect();
  if (r.width <= 0.0f) return;
  SetNormalizedValue((screenPoint.x - r.x) / r.width);
}

void Slider::UpdateVisuals() {
  float t = NormalizedValue();
  if (fillRect) fillRect->anchorMax.x = t;
  if (handleRect) handleRect->anchorMin.x = handleRect->anchorMax.x = t;
}

}  // namespace sr
