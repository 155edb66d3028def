#pragma once
// A trigger volume under a piece of road high above the ground (or in water under a bridge):
// a car that falls into it is put back at its last respawn point at once (its TrackRespawn).
// A new kind of level piece declares where cars fall off it by placing one.

#include "engine/core/behaviour.h"

namespace sr {

class CatchVolume : public Behaviour {
 public:
  /// Cars caught so far.
  int caught = 0;

  void OnTriggerEnter(Collider& other) override;
};

}  // namespace sr
