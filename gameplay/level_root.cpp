/*
 * Copies one level's values into the shared level manager when the level's root is activated, then
 * keeps the manager's checkpoint target current while the level runs. The manager instance must
 * exist before activation, or nothing is handed over. A damaged level takes another path: OnEnable
 * hands over no values and MoveOn loads a scene instead.
 */
#include "gameplay/level_root.h"

#include <algorithm>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "gameplay/car_pos.h"
#include "gameplay/career_progress.h"
#include "gameplay/game_manager.h"
#include "gameplay/info_list.h"
#include "gameplay/position_manager.h"
#include "saved/saved_state.h"

namespace sr {

void LevelRoot::OnEnable() {
  GameManager* gm = GameManager::instance;
  if (!gm) {
    Log::Error("LevelRoot \"{}\": no level manager to hand the level to", GetObject().Path());
    return;
  }
  if (damaged) {
    MoveOn(*gm);
    return;
  }
  for (const ObjectRef& car : vehicles)
    if (car) car->SetActive(true);
  gm->totalcheckpoint = totalcheckpoint;
  gm->totalLaps = laps;
  if (setsReward) gm->levelreward = reward;
  // The search keeps a driver from being listed twice when the level is activated again.
  for (Component* driver : aiDrivers)
    if (driver &&
        std::find(gm->aiVehicles.begin(), gm->aiVehicles.end(), driver) == gm->aiVehicles.end())
      gm->aiVehicles.push_back(driver);
  if (trackInfo) {
    gm->trackInfo = trackInfo;
    // The player's vehicle races too: it needs a lap tracker in the ranking.
    if (positions && gm->vehicleObj) {
      // Reached only if the manager already holds the player's vehicle, so that must be set before
      // the level is activated. An existing tracker is reused, and one already ranked is not added
      // again.
      auto* tracker = gm->vehicleObj->GetComponent<InfoList>();
      if (!tracker) tracker = &gm->vehicleObj->AddComponent<InfoList>();
      const bool listed = std::any_of(positions->listOfCars.begin(), positions->listOfCars.end(),
                                      [&](const CarPos& c) { return c.infoList == tracker; });
      if (!listed) positions->listOfCars.insert(positions->listOfCars.begin(), CarPos{tracker});
    }
  }
  // Update never computes an index below 0, so -1 forces the first Update after activation to set
  // the target.
  pointed_ = -1;
}

void LevelRoot::OnDisable() {
  for (const ObjectRef& car : vehicles)
    if (car) car->SetActive(false);
}

void LevelRoot::MoveOn(const GameManager& gm) {
  if (level < GameManager::kCareerLevels) {
    std::vector<bool> damagedLevels;
    for (int k = 0; k < GameManager::kCareerLevels; ++k) {
      const Object* root = k < int(gm.levels.size()) ? gm.levels[size_t(k)] : nullptr;
      const LevelRoot* info = root ? root->GetComponent<LevelRoot>() : nullptr;
      // A level without a root or without a LevelRoot cannot be started either, so it counts as
      // damaged.
      damagedLevels.push_back(!info || info->damaged);
    }
    SavedState saved = SavedState::Of(*this);
    const int progress = saved.GetInt(keys::ModeLevelsUnlocked(gm.currentMode), 0);
    const int open = CareerProgress::OpenUpTo(progress, damagedLevels);
    // Takes the first playable level after this one. With level 7 active, 8 damaged and `open` at
    // 10, level 9 is started.
    for (int k = level + 1; k <= open && k < GameManager::kCareerLevels; ++k) {
      if (damagedLevels[size_t(k)]) continue;
      Log::Error("{}: level {} cannot be played (its file is damaged); starting level {} instead",
                 file, level, k);
      // Stored before the reload, so the same scene comes up with level k as the saved choice.
      saved.SetInt(keys::kLevelNo, k);
      GetEngine().Scenes().LoadScene(std::string_view(GetScene().Name()));
      return;
    }
  }
  Log::Error("{}: level {} cannot be played (its file is damaged); back to the menu", file, level);
  GetEngine().Scenes().LoadScene(GameManager::kMenuScene);
}

void LevelRoot::Update() {
  GameManager* gm = GameManager::instance;
  if (!gm) return;
  // With four checkpoints, counts 0 to 3 select the chain and 4 selects the finish line; without a
  // finish line the last target stays.
  const int next = std::max(gm->CollectCheckPoint, 0);
  if (next == pointed_) return;
  pointed_ = next;
  if (next < int(checkpoints.size()))
    gm->followcheckpoint = checkpoints[size_t(next)];
  else if (finish)
    gm->followcheckpoint = finish;
}

}  // namespace sr
