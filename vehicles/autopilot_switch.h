#pragma once
// Hands the chosen vehicle to the autopilot on a key (F8), and takes it back on the next
// press: the autopilot drives the level's route with the player's own controls, from the
// start signal on, and rams the level's winning enemy when there is one. For demonstrations
// and for end-to-end runs of whole levels; players never meet it unless they press the key.

#include "engine/core/behaviour.h"
#include "engine/input/key.h"

namespace sr {

class Object;

class GameplayAutopilotSwitch : public Behaviour {
 public:
  /// The key that switches the autopilot on and off.
  Key key = Key::F8;
  /// The autopilot waits until this is shown (the HUD, at the start signal); null: at once.
  Object* startWhenActive = nullptr;

  /// Puts the autopilot on the level manager's vehicle, or switches it off and on again.
  /// False (with an error line) when there is no vehicle or the level has no route.
  bool Toggle();

  void Update() override;
};

}  // namespace sr
