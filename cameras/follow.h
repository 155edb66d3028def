#pragma once
// Checkpoint pointer: keeps its object's forward axis on the level manager's
// `followcheckpoint` object.

#include "engine/core/behaviour.h"

namespace sr {

class follow : public Behaviour {
 public:
  /// Turns towards the target every frame.
  void Update() override;
};

}  // namespace sr
