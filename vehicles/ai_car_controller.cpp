/*
 * Start picks the bounce body and the first checkpoint; each trigger entry is then compared with
 * that one expected checkpoint, so volumes touched out of order do not count.
 */
#include "vehicles/ai_car_controller.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "platform/vehicle_physics.h"
#include "vehicles/body_bounce.h"
#include "vehicles/race_laps.h"

namespace sr {

void AICarController::Start() {
  Object& car = GetObject();
  body = car.Children().empty() ? nullptr : car.Children().front();
  if (!body) Log::Error("AICarController on \"{}\": no child to bounce as the body", car.Path());
  StartRoutine(BodyBounce::Run(ObjectRef(body), wait));
  // Set up as the opponent driver sets up, so the lap counting runs.
  if (Object* checkPoints = RaceLaps::CheckPoints(car)) {
    totalCheckPoints = int(checkPoints->Children().size());
    // front() needs a non-empty list, so the checkpoint root must have at least one child.
    nextLapTrigger = checkPoints->Children().front();
  }
}

void AICarController::OnTriggerEnter(Collider& other) {
  Object& entered = other.GetObject();
  // With no checkpoint root found in Start, nextLapTrigger keeps its null default and entries are
  // ignored.
  if (!nextLapTrigger || &entered != nextLapTrigger || !entered.CompareTag(LapCheckPoint)) return;
  if (RaceLaps::Pass(entered, nextLapTrigger, checkPointCounter, totalCheckPoints, currentLap))
    RaceLaps::Park(GetObject().GetComponent<VehiclePhysics>());
}

}  // namespace sr
