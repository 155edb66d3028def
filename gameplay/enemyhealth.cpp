#include "gameplay/enemyhealth.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "gameplay/game_manager.h"
#include "gameplay/level_links.h"
#include "platform/vehicle_physics.h"

namespace sr {

void enemyhealth::OnTriggerStay(Collider& other) {
  GameManager* gm = GameManager::instance;
  if (!gm || gm->win || gm->gameover) return;
  const auto* physics = GetObject().GetComponent<VehiclePhysics>();
  const bool fast = physics && physics->Speed() > kSplashSpeed;
  levellinks::SetActive(watersplash, other.GetObject().CompareTag(kWaterTag) && fast);
}

void enemyhealth::Dead() {
  Log::Info("dead");
  levellinks::SetActive(fireparticles, true);
  Object& vehicle = GetObject();
  if (auto* body = vehicle.GetComponent<Rigidbody>()) body->SetKinematic(true);
  if (auto* box = vehicle.GetComponent<BoxCollider>()) box->Destroy();
  if (auto* physics = vehicle.GetComponent<VehiclePhysics>()) physics->Destroy();
  // The AI driver is the component of this vehicle that the level manager switches on at the
  // start signal; it leaves that list too, so the list never holds a removed component.
  if (GameManager* gm = GameManager::instance) {
    std::erase_if(gm->aiVehicles, [&](Component* driver) {
      if (!driver || &driver->GetObject() != &vehicle) return false;
      driver->Destroy();
      return true;
    });
  }
  vehicle.Destroy(kWreckLife);
}

void enemyhealth::win() {
  GameManager* gm = GameManager::instance;
  if (!gm) return;
  gm->MissionComplete();
  gm->win = true;
}

}  // namespace sr
