/*
 * Each frame gives the view to the bike camera while its target, even an empty one, isn't the
 * vehicle, otherwise to the chase camera.
 */
#include "cameras/chase_override.h"

#include "cameras/vehicle_camera.h"
#include "platform/bike_camera.h"

namespace sr {

bool GameplayChaseOverride::Overridden() const {
  return bike && vehicle && bike->target.Get() != vehicle;
}

void GameplayChaseOverride::Update() {
  const bool taken = Overridden();
  if (bike && bike->Enabled() != taken) bike->SetEnabled(taken);
  if (chase && chase->Enabled() == taken) chase->SetEnabled(!taken);
}

}  // namespace sr
