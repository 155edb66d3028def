#pragma once
// An on/off switch. A tap released over it flips it.

#include "engine/core/behaviour.h"
#include "engine/core/event.h"

namespace sr {

class Object;

class Toggle : public Behaviour {
 public:
  bool interactable = true;
  Event<bool> onValueChanged;
  /// Optional: shown while on, hidden while off (a check mark).
  Object* graphic = nullptr;

  bool IsOn() const { return isOn_; }
  /// Fires onValueChanged when it changes.
  void SetIsOn(bool on);
  /// Without the event (a page restoring stored state).
  void SetIsOnWithoutNotify(bool on);
  /// What a tap does: flips when live and interactable; returns whether it did.
  bool Click();

  // Called by the event system.
  void PointerDown();
  void PointerUp(bool over);

  void Start() override;
  void OnDisable() override { pressed_ = false; }

 private:
  void UpdateGraphic();
  bool isOn_ = false;
  bool pressed_ = false;
};

}  // namespace sr
