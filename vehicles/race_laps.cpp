/*
 * Stateless helpers for lap counting: the caller owns the counter, the lap number and the expected
 * checkpoint, and Pass updates them through its references.
 */
#include "vehicles/race_laps.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/physics/rigidbody.h"
#include "gameplay/game_manager.h"
#include "gameplay/lap_trigger_script.h"
#include "gameplay/track_info.h"
#include "platform/vehicle_physics.h"

namespace sr {

Object* RaceLaps::CheckPoints(const Object& who) {
  GameManager* gm = GameManager::instance;
  Object* checkPoints = gm && gm->trackInfo ? gm->trackInfo->checkPoints : nullptr;
  if (!checkPoints || checkPoints->Children().empty()) {
    Log::Error("\"{}\": the level has no lap checkpoints (GameManager trackInfo); no lap counting",
               who.Path());
    return nullptr;
  }
  return checkPoints;
}

Object* RaceLaps::Next(const Object& checkpoint) {
  auto* link = checkpoint.GetComponent<LapTriggerScript>();
  if (!link) Log::Error("Checkpoint \"{}\" has no LapTriggerScript", checkpoint.Path());
  return link ? link->nextTrigger : nullptr;
}

// Does not test that `checkpoint` is the expected one, so the caller has to. With 4 checkpoints,
// the counter going from 3 to 4 resets to 0 and adds a lap.
bool RaceLaps::Pass(const Object& checkpoint, Object*& nextLapTrigger, int& checkPointCounter,
                    int totalCheckPoints, int& currentLap) {
  ++checkPointCounter;
  nextLapTrigger = Next(checkpoint);
  if (checkPointCounter != totalCheckPoints) return false;
  checkPointCounter = 0;
  ++currentLap;
  GameManager* gm = GameManager::instance;
  // With totalLaps 3 this is true once currentLap reaches 3; without a game manager the lap still
  // counts but is not reported as the last.
  return gm && currentLap >= gm->totalLaps;
}

void RaceLaps::Park(VehiclePhysics* vehicle) {
  if (!vehicle) return;
  vehicle->SetEnabled(false);
  if (Rigidbody* body = vehicle->BodyOrNull()) body->SetDrag(kParkedDrag);
}

}  // namespace sr
