#pragma once
// An on/off switch.

#include "engine/core/behaviour.h"
#include "engine/core/event.h"

namespace sr {

class Toggle : public Behaviour {
 public:
  bool interactable = true;
  Event<bool> onValueChanged;

  bool IsOn() const { return isOn_; }
  /// Fires onValueChanged when it changes.
  void SetIsOn(bool on);
  /// Without the event (a page restoring stored state).
  void SetIsOnWithoutNotify(bool on) { isOn_ = on; }

 private:
  bool isOn_ = false;
};

}  // namespace sr
