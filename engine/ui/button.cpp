#include "engine/ui/button.h"

#include "engine/core/object.h"
#include "engine/ui/image.h"

namespace sr {

Vec4 Button::StateColor() const {
  if (!interactable) return disabledColor;
  return IsPressed() ? pressedColor : normalColor;
}

bool Button::Click() {
  if (!IsActiveAndEnabled() || !interactable) return false;
  onClick.Invoke();
  return true;
}

void Button::PointerDown() {
  if (!IsActiveAndEnabled() || !interactable) return;
  if (presses_++ == 0) onPress.Invoke();
}

void Button::PointerUp(bool over) {
  if (presses_ == 0) return;
  if (--presses_ > 0) return;
  onRelease.Invoke();
  // A release listener may have disabled the button (a pedal that hides its panel).
  if (over && IsActiveAndEnabled() && interactable) onClick.Invoke();
}

void Button::Start() {
  if (Image* g = Graphic()) g->tint = StateColor();
}

void Button::OnDisable() {
  if (presses_ == 0) return;
  presses_ = 0;
  onRelease.Invoke();
}

void Button::LateUpdate() {
  // A button made non-interactable while held lets go, as if the finger slid off.
  if (!interactable && presses_ > 0) {
    presses_ = 0;
    onRelease.Invoke();
  }
  if (Image* g = Graphic()) g->tint = StateColor();
}

Image* Button::Graphic() const {
  return targetGraphic ? targetGraphic : GetObject().GetComponent<Image>();
}

}  // namespace sr
