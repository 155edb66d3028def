#pragma once
// A pressable UI element. Click fires on release over the button; press and release fire as
// they happen (hold-to-drive pedals). A button that is not interactable ignores the pointer.

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/math.h"

namespace sr {

class Image;

class Button : public Behaviour {
 public:
  Event<> onClick;
  Event<> onPress;
  Event<> onRelease;

  bool interactable = true;
  Vec4 normalColor{1, 1, 1, 1};
  Vec4 pressedColor{0.78f, 0.78f, 0.78f, 1};
  Vec4 disabledColor{0.6f, 0.6f, 0.6f, 0.5f};
  /// Image tinted by state; the Image on this object when null.
  Image* targetGraphic = nullptr;

  bool IsPressed() const { return pressed_; }

  /// What a tap does: onClick when live and interactable (scenario runner, gamepad, tests).
  bool Click();
  // Called by the event system.
  void PointerDown();
  void PointerUp(bool over);

  void OnDisable() override;
  void LateUpdate() override;

 private:
  bool pressed_ = false;
};

}  // namespace sr
