/*
 * Feeds the vehicle physics component from control calls, keys and an automatic turn assist. Pedal
 * calls write the physics input at once, while steering is kept as two shares, the user's and the
 * assist's, which Update adds up and writes every frame. Entering a turn marker arms the assist,
 * staying in it recomputes the share from speed and road, and the surface probe and release rule
 * in Update decide when it lets go. Hurdle spins and body bounces are handed back as routines.
 */
#include "vehicles/m_vehicle_controller.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "engine/ui/text.h"
#include "gameplay/game_manager.h"
#include "gameplay/turn_angle_trigger.h"
#include "platform/vehicle_physics.h"
#include "saved/saved_state.h"
#include "vehicles/body_bounce.h"
#include "vehicles/hurdle_spin.h"
#include "vehicles/turn_assist.h"

namespace sr {

namespace {

// Time scale the P key alternates with 1.
constexpr float kTimeScaleSum = 1.7f;

}  // namespace

// ---- Operations ---------------------------------------------------------------------------------

void M_VehicleController::CarSteer(float amount) {
  // Shares its field with the keyboard, so the later writer wins; the physics sees the value at
  // the next Update.
  steerInputUser = currentSteerInputUser * amount;
}

void M_VehicleController::CarAccelForward(float amount) {
  // During a collision state the amount is replaced by 0 and not remembered, so the pedal stays
  // dead until another call comes after the state ends.
  if (vehicleControl)
    vehicleControl->input.forwardAcceleration = isInCollisionState ? 0.0f : amount;
}

void M_VehicleController::CarAccelBack(float amount) {
  if (vehicleControl)
    vehicleControl->input.backwardAcceleration = isInCollisionState ? 0.0f : amount;
}

void M_VehicleController::ReleaseCar() {
  // Cleared so that OnTriggerStay does not write a new assist share straight after this release.
  canTriggerStay = false;
  steerInputAI = 0.0f;
  if (!m_Transform) return;
  // Only the yaw snaps to the marker's angle; pitch and roll are kept, so the vehicle stays
  // aligned with a slope.
  Vec3 e = m_Transform->EulerAngles();
  m_Transform->SetEulerAngles({e.x, targetAngle, e.z});
}

void M_VehicleController::DisbaleLapTextAnim() {
  GameManager* gm = GameManager::instance;
  if (gm && gm->lapTextAnim) gm->lapTextAnim->GetObject().SetActive(false);
}

// ---- Lifecycle ----------------------------------------------------------------------------------

void M_VehicleController::Start() {
  m_Transform = &GetTransform();
  vehicleControl = GetObject().GetComponent<VehiclePhysics>();
  if (!vehicleControl)
    Log::Error("M_VehicleController on \"{}\": no vehicle physics component on the object",
               GetObject().Name());

  coins = SavedState::Of(*this).GetInt(keys::kCoins, 0);
  if (GameManager* gm = GameManager::instance; gm && gm->coinsText)
    gm->coinsText->SetText(std::to_string(coins));

  if (coinParticle) coinParticle->GetObject().SetActive(false);
}

void M_VehicleController::Update() {
  Time& time = GetEngine().GetTime();
  // From 1 the scale goes to 1.7 - 1 = 0.7, and the next press brings back 1.7 - 0.7 = 1.
  if (GetEngine().GetInput().GetKeyDown(Key::P))
    time.SetTimeScale(kTimeScaleSum - time.TimeScale());

  ReadKeyboard();

  // Runs before the steering is written below, so a release in this frame already takes the assist
  // out of it.
  if (isInTrigger) {
    ProbeSurface();
    ApplyReleaseRule();
  }

  if (vehicleControl) vehicleControl->input.steer = steerInputUser + steerInputAI;
}

void M_VehicleController::ReadKeyboard() {
  const Input& in = GetEngine().GetInput();
  // Edges only, in this order, so the last edge of the frame wins and a held key never
  // overrides a touch control.
  if (in.GetKeyDown(Key::Left) || in.GetKeyDown(Key::A)) steerInputUser = -currentSteerInputUser;
  if (in.GetKeyUp(Key::Left) || in.GetKeyUp(Key::A)) steerInputUser = 0.0f;
  if (in.GetKeyDown(Key::Right) || in.GetKeyDown(Key::D)) steerInputUser = currentSteerInputUser;
  if (in.GetKeyUp(Key::Right) || in.GetKeyUp(Key::D)) steerInputUser = 0.0f;
}

void M_VehicleController::OnDisable() {
  if (vehicleControl) vehicleControl->input.throttle = 0.0f;
  spin_.Abort();
}

// ---- Turn assist --------------------------------------------------------------------------------

float M_VehicleController::Speed() const {
  return vehicleControl ? vehicleControl->Speed() : 0.0f;
}

void M_VehicleController::ProbeSurface() {
  if (!rayCastPos) {
    // The probe runs every frame inside a trigger, so the flag keeps this error to a single log
    // entry.
    if (!probeWarned_)
      Log::Error("M_VehicleController on \"{}\": no rayCastPos, the surface probe is off",
                 GetObject().Name());
    probeWarned_ = true;
    return;
  }
  PhysicsWorld* world = GetEngine().Service<PhysicsWorld>();
  if (!world) return;
  const Transform& probe = rayCastPos->GetTransform();
  RaycastHit hit;
  // The ray follows the probe's own down axis, so it tilts with the probe. A miss leaves
  // roadFactor and isOnGrass as they were.
  if (!world->Raycast(probe.Position(), -probe.Up(), kProbeLength, hit) || !hit.collider) return;
  const Object& surface = hit.collider->GetObject();
  // Turn tags change only the road factor, and ground tags only isOnGrass.
  if (surface.CompareTag(TurnLower)) {
    roadFactor = TurnAssist::kLowerRoadFactor;
  } else if (surface.CompareTag(TurnUpper)) {
    roadFactor = TurnAssist::kUpperRoadFactor;
  } else if (surface.CompareTag(Grass) || surface.CompareTag(Snow) || surface.CompareTag(Sand)) {
    // Among the ground surfaces only the one named by grassLower sets the flag; another one clears
    // it.
    isOnGrass = surface.Name() == grassLower;
  }
}

void M_VehicleController::ApplyReleaseRule() {
  float yaw = m_Transform ? m_Transform->EulerAngles().y : 0.0f;
  switch (TurnAssist::Rule(isMovingLeft, targetAngle, yaw)) {
    case TurnAssist::Decision::Release:
      ReleaseCar();
      break;
    case TurnAssist::Decision::Stay:
      // Can switch the assist back on after a release, since isInTrigger keeps the rule running
      // until the trigger is left.
      canTriggerStay = true;
      break;
    case TurnAssist::Decision::Neither:
      break;
  }
}

void M_VehicleController::Arm(TurnAngleTrigger& marker) {
  // The marker is held by reference and may be gone later, which OnTriggerStay checks; the angle
  // and side are copied below, so the release rule does not need it.
  tat = Ref<TurnAngleTrigger>(&marker);
  isInTrigger = true;
  float limit = vehicleControl ? vehicleControl->carSettings.forwardSpeedLimit : 0.0f;
  // As the AI drivers arm: the first share comes before any speed or road factor.
  steerInputAI = TurnAssist::Steer(Speed(), limit, marker.steerAmount, 1.0f, 1.0f);
  canTriggerStay = true;
  targetAngle = marker.targetAngle;
  isMovingLeft = marker.isLeft;
}

void M_VehicleController::OnTriggerEnter(Collider& other) {
  auto* marker = other.GetObject().GetComponent<TurnAngleTrigger>();
  if (!marker) return;
  // The assist counts as on when no setting has been saved; only a stored 0 turns it off.
  if (SavedState::Of(*this).GetInt(keys::kSteeringAssist, 1) == 0) return;
  Arm(*marker);
}

void M_VehicleController::OnTriggerStay(Collider& /*other*/) {
  if (!canTriggerStay) return;
  float speed = Speed();
  speedFactor = TurnAssist::SpeedFactor(speed);
  const TurnAngleTrigger* marker = tat.Get();
  // canTriggerStay is left set here, so the assist resumes by itself once the probe clears
  // isOnGrass.
  if (isOnGrass || !marker) {
    steerInputAI = 0.0f;
    return;
  }
  float limit = vehicleControl ? vehicleControl->carSettings.forwardSpeedLimit : 0.0f;
  steerInputAI = TurnAssist::Steer(speed, limit, marker->steerAmount, speedFactor, roadFactor);
}

void M_VehicleController::OnTriggerExit(Collider& /*other*/) {
  isInTrigger = false;
  steerInputAI = 0.0f;
  canTriggerStay = false;
  // Applies from the next key press or CarSteer call; steering already held in steerInputUser is
  // not changed.
  currentSteerInputUser = kDefaultSteerInputUser;
  isOnGrass = false;
}

// ---- Routines -----------------------------------------------------------------------------------

Routine M_VehicleController::Spin(bool Right) {
  HurdleSpin::Parts parts;
  parts.vehicle = &GetObject();
  parts.hitMovePos = hitMovePos;
  // The physics component's own body is preferred; the lookup on this object serves only when that
  // component is absent.
  parts.body =
      vehicleControl ? vehicleControl->BodyOrNull() : GetObject().GetComponent<Rigidbody>();
  parts.isInCollisionState = &isInCollisionState;
  parts.isInTrigger = &isInTrigger;
  if (!hitMovePos)
    Log::Error("M_VehicleController on \"{}\": no hitMovePos, the spin turns on the spot",
               GetObject().Name());
  // Run through the spin_ member so that OnDisable can abort a spin cut short.
  return spin_.Run(parts, Right, waitSpin.seconds);
}

Routine M_VehicleController::BodyAnim() {
  // The error does not stop the call; a routine is still returned.
  if (!body) Log::Error("M_VehicleController on \"{}\": no body to bounce", GetObject().Name());
  return BodyBounce::Run(ObjectRef(body), wait);
}

}  // namespace sr
