#include "gameplay/track_respawn.h"

#include <glm/geometric.hpp>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/ui_animation.h"
#include "gameplay/game_manager.h"
#include "gameplay/respawn_point.h"
#include "gameplay/track_bounds.h"
#include "platform/vehicle_physics.h"

namespace sr {

void TrackRespawn::Start() {
  physics_ = Ref<VehiclePhysics>(GetObject().GetComponent<VehiclePhysics>());
  // Until the first respawn point: where the car started, facing the way it stood.
  position_ = GetTransform().Position();
  heading_ = GetTransform().EulerAngles().y;
}

void TrackRespawn::OnDisable() {
  // The routine stops with the object; the car must not wait for a fade that never ends.
  respawning_ = false;
}

const TrackBounds* TrackRespawn::Bounds() const {
  if (bounds) return bounds;
  const GameManager* gm = GameManager::instance;
  if (!gm || gm->currentLevel < 0 || gm->currentLevel >= int(gm->levels.size())) return nullptr;
  const Object* root = gm->levels[size_t(gm->currentLevel)];
  return root ? root->GetComponent<TrackBounds>() : nullptr;
}

bool TrackRespawn::Live() const {
  const VehiclePhysics* physics = physics_.Get();
  if (respawning_ || !physics || !physics->Enabled() || physics->Spinning()) return false;
  const Rigidbody* body = physics->BodyOrNull();
  if (!body || body->IsKinematic()) return false;
  // The player's car stays where it is once the level is decided.
  const GameManager* gm = GameManager::instance;
  if (gm && gm->vehicleObj == &GetObject() && (gm->win || gm->gameover || gm->isGameOver))
    return false;
  return true;
}

void TrackRespawn::OnTriggerEnter(Collider& other) {
  const auto* point = other.GetObject().GetComponent<RespawnPoint>();
  if (!point || !point->pose) return;
  const Transform& t = point->pose->GetTransform();
  position_ = t.Position();
  heading_ = t.EulerAngles().y;
}

void TrackRespawn::FixedUpdate() {
  if (!Live()) return;
  const TrackBounds* area = Bounds();
  if (!area) return;
  const VehiclePhysics& physics = *physics_;
  const Rigidbody& body = physics.Body();
  const Vec3 p = body.Position();
  if (!area->Inside(p)) {
    PutBack();
    return;
  }
  // Off the road: every wheel that touches the ground is off it, or none touches and the car
  // lies beyond the road's edge, and it is not heading back. A car with a wheel on the road
  // (nearly always) needs no search of the road's line.
  const bool wheelsOff = physics.OffRoad();
  const bool airborne = physics.GroundedWheels() == 0;
  if (!wheelsOff && !airborne) {
    offRoad_ = 0.0f;
    return;
  }
  const TrackBounds::Nearest road = area->NearestRoad(p);
  const bool lyingOff = airborne && road.found && road.beyondEdge > kOffEdge;
  bool off = wheelsOff || lyingOff;
  if (off && road.found) {
    Vec3 to = road.point - p;
    to.y = 0.0f;
    const float d = glm::length(to);
    const float closing = d > 1e-3f ? glm::dot(body.Velocity(), to / d) : 0.0f;
    if (closing >= kHeadingBack) off = false;
  }
  offRoad_ = off ? offRoad_ + GetEngine().GetTime().DeltaTime() : 0.0f;
  if (offRoad_ >= kOffRoadSeconds) PutBack();
}

bool TrackRespawn::PutBack(bool asked) {
  if (!Live()) return false;
  respawning_ = true;
  offRoad_ = 0.0f;
  ++respawns;
  Log::Info(asked ? kAskedLine : kLogLine);
  if (fade) {
    fade->SetTrigger(kFadeTrigger);
    StartRoutine(Back());
  } else {
    Place();
  }
  return true;
}

Routine TrackRespawn::Back() {
  co_await WaitSeconds(kFadeDark);
  Place();
}

void TrackRespawn::Place() {
  respawning_ = false;
  VehiclePhysics* physics = physics_.Get();
  if (!physics || !physics->BodyOrNull()) return;
  Rigidbody& body = physics->Body();
  const Quat facing = QuatFromEuler({0.0f, heading_, 0.0f});
  body.SetPosition(position_);
  body.SetRotation(facing);
  body.SetVelocity(Vec3(0.0f));
  body.SetAngularVelocity(Vec3(0.0f));
  GetTransform().SetPositionAndRotation(position_, facing);
}

}  // namespace sr
