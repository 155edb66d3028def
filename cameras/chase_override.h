#pragma once
// Lets the pickups and hazards take over the view of the camera that follows the player. The
// main camera carries the chase camera (VehicleCamera: the view and the driving controls) and
// the bike kit's chase camera (BikeCamera), whose target, distance and height moneyadd changes:
// a hurdle clears its target (the view stays where it is while the vehicle spins away), a
// helicopter becomes its target (the view pulls back to it). While the bike camera follows the
// player's vehicle it rests and the chase camera drives the view; once moneyadd points it
// elsewhere it drives the view and the chase camera's view rests. The on-screen controls keep
// working through the chase camera either way.

#include "engine/core/behaviour.h"

namespace sr {

class BikeCamera;
class Object;
class VehicleCamera;

class GameplayChaseOverride : public Behaviour {
 public:
  /// The two cameras on the main camera's object (scene).
  VehicleCamera* chase = nullptr;
  BikeCamera* bike = nullptr;
  /// The player's vehicle: the bike camera's target while nothing has taken the view.
  Object* vehicle = nullptr;

  /// True while moneyadd has taken the view.
  bool Overridden() const;

  void Update() override;
};

}  // namespace sr
