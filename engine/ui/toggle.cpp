/*
 * Holds an on/off state and shows or hides a graphic to match. A press arms it, and a release over
 * it flips it through Click.
 */
#include "engine/ui/toggle.h"

#include "engine/core/object.h"

namespace sr {

void Toggle::SetIsOn(bool on) {
  if (on == isOn_) return;
  isOn_ = on;
  UpdateGraphic();
  onValueChanged.Invoke(isOn_);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  isOn_ = on;
  UpdateGraphic();
}

bool Toggle::Click() {
  if (!IsActiveAndEnabled() || !interactable) return false;
  SetIsOn(!isOn_);
  return true;
}

void Toggle::PointerDown() {
  if (IsActiveAndEnabled() && interactable) pressed_ = true;
}

void Toggle::PointerUp(bool over) {
  if (!pressed_) return;
  // Disarmed before the click, so listeners see the press as finished.
  pressed_ = false;
  if (over) Click();
}

void Toggle::Start() {
  UpdateGraphic();
}

void Toggle::UpdateGraphic() {
  if (graphic) graphic->SetActive(isOn_);
}

}  // namespace sr
