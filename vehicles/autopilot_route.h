#pragma once
// On each level's root object: the route the player's autopilot drives in that level, and
// the enemy whose wreck wins the level, for the autopilot to ram. The level builder fills it;
// the F8 switch and the autoplay runner put an Autopilot on the player's vehicle from it.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "vehicles/autopilot.h"

namespace sr {

class AutopilotRoute : public Component {
 public:
  /// The player's route over the whole level, in driving order.
  std::vector<AutopilotWaypoint> route;
  /// An enemy whose wreck wins the level (or none).
  ObjectRef chaseTarget;

  /// Puts an Autopilot that drives this route on `vehicle`, waiting until `startWhenActive`
  /// is shown (null: at once).
  Autopilot& DriveWith(Object& vehicle, Object* startWhenActive) const {
    Autopilot& driver = vehicle.AddComponent<Autopilot>();
    driver.route = route;
    driver.chaseTarget = chaseTarget;
    driver.startWhenActive = startWhenActive;
    return driver;
  }
};

}  // namespace sr
