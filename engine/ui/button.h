#pragma once
// A pressable UI element. Click fires on release over the button; press and release fire as
// they happen (hold-to-drive pedals). A button that is not interactable ignores the pointer.
// Several fingers may hold it: it is pressed from the first press to the last release.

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

  bool IsPressed() const { return presses_ > 0; }
  /// The tint for the current state: disabled, pressed or normal.
  Vec4 StateColor() const;

  /// What a tap does: onClick when live and interactable (scenario runner, gamepad, tests).
  /// Returns whether it fired.
  bool Click();
  // Called by the event system. PointerDown is ignored unless live and interactable;
  // PointerUp without a matching PointerDown does nothing.
  void PointerDown();
  /// A finger lifts (or slides off, `over` false); onClick fires only on the last release
  /// over the button.
  void PointerUp(bool over);

  void Start() override;
  /// Releases a held press (onRelease fires) so a hidden pedal never sticks.
  void OnDisable() override;
  /// Tints the target graphic by state.
  void LateUpdate() override;

 private:
  Image* Graphic() const;
  int presses_ = 0;
};

}  // namespace sr
