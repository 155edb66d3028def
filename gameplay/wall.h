#pragma once
// A breakable wall: its pieces stand as kinematic bodies until the player's vehicle meets
// the wall's volume, when each gets a moving body and the wall collapses (see moneyadd).
// The wall's own sound source plays as it falls.

#include <vector>

#include "engine/core/behaviour.h"

namespace sr {

class Object;

class wall : public Behaviour {
 public:
  /// The pieces, each with a physics body held kinematic until the wall is hit (scene data).
  std::vector<Object*> walls;
};

}  // namespace sr
