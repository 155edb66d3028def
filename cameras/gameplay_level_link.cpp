/*
 * Fits the scene to the chosen level and vehicle in one pass on creation: it finds the level
 * manager, checks its fields, then sets the pointer, texts, cameras and start gantry. Scene
 * references are tested before use, so a missing one skips only the steps that need it.
 */
#include "cameras/gameplay_level_link.h"

#include <fmt/format.h>

#include "cameras/chase_override.h"
#include "cameras/vehicle_camera.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/ui/text.h"
#include "gameplay/game_manager.h"
#include "gameplay/gameplay_scene_check.h"
#include "gameplay/level_root.h"
#include "gameplay/timer_count_down.h"
#include "platform/bike_camera.h"
#include "platform/car_camera.h"

namespace sr {

void GameplayLevelLink::PlaceBehind(VehicleCamera& camera, const Object& vehicle) {
  const Transform& car = vehicle.GetTransform();
  const Vec3 euler = car.EulerAngles();
  Transform& t = camera.GetTransform();
  // Roll is left at zero so the horizon stays level even if the vehicle leans.
  t.SetEulerAngles({euler.x + camera.Angle, euler.y, 0.0f});
  // Backing off along the camera's own tilted axis keeps the pivot in the centre of the view. With
  // a level car, Angle 0, height 2 and distance 6, the camera ends 2 m above and 6 m behind it.
  const Vec3 pivot = car.Position() + kUp * camera.height;
  t.SetPosition(pivot + t.Rotation() * -kForward * camera.distance);
}

void GameplayLevelLink::OnCreate() {
  GameManager* gm = GetObject().GetComponent<GameManager>();
  if (!gm) gm = GameManager::instance;
  if (!gm) {
    Log::Error("GameplayLevelLink on {}: no level manager", GetObject().Path());
    return;
  }
  const int level = gm->currentLevel;
  // An index outside the list gives no root and so no info; that hides the pointer but doesn't
  // stop the rest of the set-up.
  const Object* root =
      level >= 0 && level < int(gm->levels.size()) ? gm->levels[size_t(level)] : nullptr;
  const LevelRoot* info = root ? root->GetComponent<LevelRoot>() : nullptr;
  // A damaged level is never played: its LevelRoot has already moved the game on.
  if (info && info->damaged) return;
  // Every field the level manager reads, with an error line for each one the scene lacks.
  GameplaySceneCheck::Check(*gm, GameManager::kCareerLevels, int(gm->vehicles.size()));
  if (pointer) pointer->SetActive(info && (!info->checkpoints.empty() || info->finish));
  const bool career = level >= 0 && level < GameManager::kCareerLevels;
  if (levelText && level >= 0 && level < int(levelNames.size())) {
    // The index counts from 0 and the label from 1: career index 3 reads "LEVEL 4", plus its name
    // if it has one.
    const std::string& name = levelNames[size_t(level)];
    if (!career)
      levelText->SetText(name);
    else if (name.empty())
      levelText->SetText(fmt::format("LEVEL {}", level + 1));
    else
      levelText->SetText(fmt::format("LEVEL {} - {}", level + 1, name));
  }
  if (clockLabel) clockLabel->SetText(career ? "Time left" : "Time");
  // The clock object waits for the start signal; its texts show the level's time meanwhile.
  if (auto* timer = gm->timerobj ? gm->timerobj->GetComponent<TimerCountDown>() : nullptr)
    timer->UpdateLevelTimer(gm->totalTime);

  if (Object* vehicle = gm->vehicleObj; vehicle && chaseCamera) {
    chaseCamera->target = vehicle;
    PlaceBehind(*chaseCamera, *vehicle);
    if (carCamera) carCamera->target = ObjectRef(vehicle);
    if (chaseOverride) {
      chaseOverride->vehicle = vehicle;
      // Must be the same object as the override's vehicle, or Overridden() would be true at once
      // and the bike camera would take the view.
      if (chaseOverride->bike) chaseOverride->bike->target = ObjectRef(vehicle);
    }
  }

  // Positions and headings are separate lists, so the index is checked against both.
  const bool hasStart = level >= 0 && level < int(gm->playerpos.size()) &&
                        gm->playerpos[size_t(level)] && level < int(gm->playerroat.size());
  if (startLights && hasStart) {
    // Only the yaw is used, which keeps the gantry upright.
    const Quat heading = QuatFromEuler({0.0f, gm->playerroat[size_t(level)], 0.0f});
    const Vec3 start = gm->playerpos[size_t(level)]->GetTransform().Position();
    startLights->GetTransform().SetPositionAndRotation(start + heading * kForward * lightsAhead,
                                                       heading);
  }
}

}  // namespace sr
