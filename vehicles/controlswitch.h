#pragma once
// The on-screen control-mode button: each press alternates the car-controller kit's mobile
// control mode between the steering wheel and touch buttons, and changes the button's picture
// to show the mode now active. The state lives only in the scene: every level starts with
// touch buttons.

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/render/sprite.h"

namespace sr {

class Object;

class controlswitch : public Behaviour {
 public:
  /// Carries the Image that shows the current control mode (scene).
  Object* controls = nullptr;
  /// [0] shown while the steering wheel is active, [1] while touch buttons are (scene).
  std::vector<SpritePtr> changeimage;

  /// Bound to the button: touch buttons -> steering wheel -> touch buttons ...
  void Switch();
  void Start() override;

  /// 0 touch buttons active (the next press selects the wheel), 1 steering wheel active.
  int State() const { return i; }

 private:
  void ShowPicture(size_t index) const;

  int i = 0;
};

}  // namespace sr
