/*
 * Hands a level's numbers, AI drivers and track to the level manager when enabled, then moves the
 * manager's follow target along as its checkpoint index changes.
 */
#include "scenes/level_root.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "gameplay/car_pos.h"
#include "gameplay/game_manager.h"
#include "gameplay/info_list.h"
#include "gameplay/position_manager.h"

namespace sr {

void LevelRoot::OnEnable() {
  GameManager* gm = GameManager::instance;
  if (!gm) {
    Log::Error("LevelRoot \"{}\": no level manager to hand the level to", GetObject().Path());
    return;
  }
  gm->totalcheckpoint = totalcheckpoint;
  gm->totalLaps = laps;
  if (setsReward) gm->levelreward = reward;
  // Enabling the root again must not list a driver twice.
  for (Component* driver : aiDrivers)
    if (driver &&
        std::find(gm->aiVehicles.begin(), gm->aiVehicles.end(), driver) == gm->aiVehicles.end())
      gm->aiVehicles.push_back(driver);
  if (trackInfo) {
    gm->trackInfo = trackInfo;
    // The player's vehicle races too: it needs a lap tracker in the ranking.
    if (positions && gm->vehicleObj) {
      auto* tracker = gm->vehicleObj->GetComponent<InfoList>();
      if (!tracker) tracker = &gm->vehicleObj->AddComponent<InfoList>();
      const bool listed = std::any_of(positions->listOfCars.begin(), positions->listOfCars.end(),
                                      [&](const CarPos& c) { return c.infoList == tracker; });
      // The player's tracker goes in at the front, ahead of the cars already listed.
      if (!listed) positions->listOfCars.insert(positions->listOfCars.begin(), CarPos{tracker});
    }
  }
  // Update clamps its index to 0 or more, so -1 forces a fresh target after each enable.
  pointed_ = -1;
}

void LevelRoot::Update() {
  GameManager* gm = GameManager::instance;
  if (!gm) return;
  const int next = std::max(gm->CollectCheckPoint, 0);
  if (next == pointed_) return;
  pointed_ = next;
  // With 3 checkpoints, indexes 0 to 2 pick a checkpoint and 3 picks the finish; without a finish
  // the old target stays.
  if (next < int(checkpoints.size()))
    gm->followcheckpoint = checkpoints[size_t(next)];
  else if (finish)
    gm->followcheckpoint = finish;
}

}  // namespace sr
