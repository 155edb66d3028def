#pragma once
// Keeps an ad placement alive after its scene goes. The level manager activates the game-end
// placement `adscaller` just before a result control reloads the level or loads the menu, and
// the menu activates its `Selection` placement just before it loads modes 1 and 2; each
// placement's internet check answers frames later, when that scene is gone: without this the
// placement would die with the scene, never ask for an ad (and the game-end one never switch
// "AdsShow" on).
// Put it on the placement's root object, before the placement component: when the object is
// enabled it moves to the objects that survive scene loads and removes itself `lifetime`
// seconds later, after the check has answered.

#include "engine/core/behaviour.h"

namespace sr {

class PlacementKeeper : public Behaviour {
 public:
  /// Seconds the placement is kept once enabled (longer than the internet check's time-out).
  float lifetime = 12.0f;

  void OnEnable() override;
};

}  // namespace sr
