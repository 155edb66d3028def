/*
 * On a key press, finds the current vehicle and the route stored on the current level's root
 * object, then either adds an Autopilot to the vehicle or flips the enabled state of the one it
 * already carries.
 */
#include "vehicles/autopilot_switch.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "gameplay/game_manager.h"
#include "vehicles/autopilot.h"
#include "vehicles/autopilot_route.h"

namespace sr {

void GameplayAutopilotSwitch::Update() {
  if (GetEngine().GetInput().GetKeyDown(key)) Toggle();
}

bool GameplayAutopilotSwitch::Toggle() {
  GameManager* gm = GameManager::instance;
  Object* vehicle = gm ? gm->vehicleObj : nullptr;
  const int level = gm ? gm->currentLevel : -1;
  const Object* root =
      vehicle && level >= 0 && level < int(gm->levels.size()) ? gm->levels[size_t(level)] : nullptr;
  const AutopilotRoute* info = root ? root->GetComponent<AutopilotRoute>() : nullptr;
  if (!info || info->route.empty()) {
    Log::Error("Autopilot: no vehicle or no route in this level");
    return false;
  }
  // DriveWith adds a component on each call, so it is reached only while the vehicle has no
  // Autopilot yet.
  if (Autopilot* driver = vehicle->GetComponent<Autopilot>()) {
    driver->SetEnabled(!driver->Enabled());
    Log::Info("Autopilot {}", driver->Enabled() ? "on" : "off");
    return true;
  }
  info->DriveWith(*vehicle, startWhenActive);
  Log::Info("Autopilot on");
  return true;
}

}  // namespace sr
