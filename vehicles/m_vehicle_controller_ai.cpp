#include "vehicles/m_vehicle_controller_ai.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "gameplay/turn_angle_trigger.h"
#include "platform/vehicle_physics.h"
#include "vehicles/auto_drive.h"
#include "vehicles/body_bounce.h"
#include "vehicles/race_laps.h"
#include "vehicles/turn_assist.h"

namespace sr {

// ---- Lifecycle ----------------------------------------------------------------------------------

void M_VehicleControllerAI::Start() {
  Object& car = GetObject();
  vehicleControl = Ref<VehiclePhysics>(car.GetComponent<VehiclePhysics>());
  if (!vehicleControl)
    Log::Error("M_VehicleControllerAI on \"{}\": no vehicle physics component on the object",
               car.Path());
  m_Transform = &GetTransform();
  lastSavedPos = m_Transform->Position();
  lastSavedRotAngle = m_Transform->EulerAngles().y;
  // Until the first marker the course is the start heading.
  targetAngle = lastSavedRotAngle;

  body = car.Children().empty() ? nullptr : car.Children().front();
  StartRoutine(BodyAnim());

  if (Object* checkPoints = RaceLaps::CheckPoints(car)) {
    totalCheckPoints = int(checkPoints->Children().size());
    nextLapTrigger = checkPoints->Children().front();
    // The lap's line, when the level lays one: the driver keeps the lane of its grid slot.
    if (const auto* line = checkPoints->GetComponent<AutoDrive>()) {
      lane_.SetLine(&line->Points);
      lane_.TakeLane(m_Transform->Position());
    }
  }
  currentAccel = kThrottle;
}

void M_VehicleControllerAI::OnDisable() {
  spin_.Abort();
  // A driver switched off leaves no pedal held.
  if (VehiclePhysics* vehicle = vehicleControl.Get()) {
    vehicle->input.throttle = 0.0f;
    if (braking_) vehicle->input.backwardAcceleration = 0.0f;
  }
  braking_ = false;
}

void M_VehicleControllerAI::Update() {
  const float dt = GetEngine().GetTime().DeltaTime();
  Recover(dt);

  float raySteer = 0.0f;
  const bool rayWants = CastRays(dt, raySteer);

  float verge = 0.0f;
  bool onVerge = false;
  if (isInTrigger) {
    onVerge = ProbeSurface(verge);
    ApplyReleaseRule();
  }

  if (onVerge)
    steerInputUser = verge;
  else if (avoiding_)
    steerInputUser = SwerveSteer(raySteer);
  else if (lane_.HasLine())
    // Along a line the side rays push the car over within its lane keeping, which holds it
    // on the road.
    steerInputUser = std::clamp(raySteer + CourseSteer(), -1.0f, 1.0f);
  else
    steerInputUser = rayWants ? raySteer : CourseSteer();

  // Written also after the last lap, into the switched-off component.
  if (VehiclePhysics* vehicle = vehicleControl.Get()) {
    vehicle->input.steer = steerInputUser + steerInputAI;
    vehicle->input.throttle = braking_ ? 0.0f : currentAccel;
  }
}

float M_VehicleControllerAI::Speed() const {
  const VehiclePhysics* vehicle = vehicleControl.Get();
  return vehicle ? vehicle->Speed() : 0.0f;
}

Rigidbody* M_VehicleControllerAI::Body() const {
  // With a physics component its answer is final, even when null; the object's own Rigidbody is
  // used only when there is no such component.
  if (const VehiclePhysics* vehicle = vehicleControl.Get()) return vehicle->BodyOrNull();
  return GetObject().GetComponent<Rigidbody>();
}

void M_VehicleControllerAI::Recover(float dt) {
  // A parked vehicle has ended its race where it stopped; putting it back would leave it on
  // the line of those still racing.
  if (parked_ || !m_Transform) return;
  // Returns without resetting the timer, so slow spells add up: 1 s at one obstacle and 2 s at a
  // later one reach the 3 s limit.
  if (Speed() >= kStuckSpeed) return;
  speedTimer += dt;
  if (speedTimer < kStuckSeconds) return;
  // Reset before the move, so the car has another full 3 s to get going from the saved point.
  speedTimer = 0.0f;
  m_Transform->SetPosition(lastSavedPos);
  // Pitch and roll become 0, which also puts an overturned car back on its wheels.
  m_Transform->SetEulerAngles({0.0f, lastSavedRotAngle, 0.0f});
  // Leftover motion would carry the car away from the saved point. A kinematic body is skipped, as
  // it is not moved by simulated velocity.
  if (Rigidbody* rb = Body(); rb && !rb->IsKinematic()) {
    rb->SetVelocity(Vec3(0.0f));
    rb->SetAngularVelocity(Vec3(0.0f));
  }
}

// ---- Obstacle rays ------------------------------------------------------------------------------

bool M_VehicleControllerAI::IsSurface(const Object& o) const {
  // Both the forward and the side rays treat these tags as drivable, so a rising road or a verge
  // is not taken for an obstacle.
  return o.CompareTag(Road) || o.CompareTag(Grass) || o.CompareTag(Sand) || o.CompareTag(Snow) ||
         o.CompareTag(TurnLower) || o.CompareTag(TurnUpper);
}

bool M_VehicleControllerAI::IsCar(const Object& o) const {
  return o.CompareTag(PlayerTag) || o.CompareTag(Opponent);
}

// Classifies the first thing the forward ray meets. Hurdles get their own results because they are
// steered around, while Car and Blocked lead to braking.
M_VehicleControllerAI::Ahead M_VehicleControllerAI::LookAhead(Vec3& hitPoint) {
  PhysicsWorld* world = GetEngine().Service<PhysicsWorld>();
  if (!world || !rayCastForward) return Ahead::Clear;
  const Transform& origin = rayCastForward->GetTransform();
  RaycastHit hit;
  if (!world->Raycast(origin.Position(), origin.Forward(), kForwardRayLength, hit) || !hit.collider)
    return Ahead::Clear;
  hitPoint = hit.point;
  const Object& seen = hit.collider->GetObject();
  // A car's collider may sit on a child of its tagged object.
  const Object* car = IsCar(seen) ? &seen : nullptr;
  // Falls back to the object that owns the rigidbody, which carries the tag when the collider
  // belongs to a child.
  if (!car && hit.rigidbody && IsCar(hit.rigidbody->GetObject())) car = &hit.rigidbody->GetObject();
  if (car) {
    Rigidbody* own = Body();
    const Vec3 ours = own ? own->Velocity() : Vec3(0.0f);
    const Vec3 theirs = hit.rigidbody ? hit.rigidbody->Velocity() : Vec3(0.0f);
    // Speed difference along the ray: at 10 m/s behind a car doing 6 it is +4, so the gap is
    // shrinking. At 6 behind 10 it is -4, and only a distance under 8 m still counts as blocking.
    const bool closing = glm::dot(ours - theirs, origin.Forward()) > 0.0f;
    return closing || hit.distance < kCarGap ? Ahead::Car : Ahead::Clear;
  }
  if (seen.CompareTag(LeftHurdle)) return Ahead::LeftHurdle;
  if (seen.CompareTag(RightHurdle)) return Ahead::RightHurdle;
  // An obstacle with any other tag blocks at whatever distance the ray reaches it, with no test of
  // speed.
  return IsSurface(seen) ? Ahead::Clear : Ahead::Blocked;
}

bool M_VehicleControllerAI::SideHit(Object* origin, bool left) {
  PhysicsWorld* world = GetEngine().Service<PhysicsWorld>();
  if (!world || !origin) return false;
  const Transform& t = origin->GetTransform();
  RaycastHit hit;
  const Vec3 dir = left ? -t.Right() : t.Right();
  if (!world->Raycast(t.Position(), dir, kSideRayLength, hit) || !hit.collider) return false;
  // Cars and hurdles count here too; only driving surfaces are ignored.
  return !IsSurface(hit.collider->GetObject());
}

bool M_VehicleControllerAI::StillAvoiding(float dt) {
  if (!avoiding_ || !m_Transform) return false;
  avoidTimer_ -= dt;
  const Vec3 to = avoidPoint_ - m_Transform->Position();
  const float ahead = glm::dot(to, m_Transform->Forward());
  if (lane_.HasLine()) {
    // Along the line the swerve holds the far lane until the hurdle is behind the car.
    if (ahead < -kAvoidClearance || avoidTimer_ <= 0.0f) avoiding_ = false;
    return avoiding_;
  }
  const float side = glm::dot(to, m_Transform->Right());
  // Swerving right leaves the hurdle on the left (negative side), and the other way round.
  const bool clear = avoidSteer_ > 0.0f ? side < -kAvoidClearance : side > kAvoidClearance;
  if (ahead < 0.0f || clear || avoidTimer_ <= 0.0f) avoiding_ = false;
  return avoiding_;
}

bool M_VehicleControllerAI::CastRays(float dt, float& steer) {
  Vec3 hitPoint(0.0f);
  const Ahead ahead = LookAhead(hitPoint);

  // Something in the way: off the throttle, and the brake pedal while still rolling forwards
  // (at a standstill the pedal would reverse); let go as soon as the way is clear.
  const bool blocked = ahead == Ahead::Car || ahead == Ahead::Blocked;
  if (VehiclePhysics* vehicle = vehicleControl.Get()) {
    if (blocked)
      vehicle->input.backwardAcceleration = vehicle->ForwardSpeed() > kHoldSpeed ? 1.0f : 0.0f;
    else if (braking_)
      vehicle->input.backwardAcceleration = 0.0f;
  }
  braking_ = blocked;

  if (ahead == Ahead::LeftHurdle || ahead == Ahead::RightHurdle) {
    const float swerve = ahead == Ahead::LeftHurdle ? kRaySteer : -kRaySteer;
    if (!avoiding_ || swerve != avoidSteer_) avoidTimer_ = kAvoidMax;
    avoiding_ = true;
    avoidSteer_ = swerve;
    avoidPoint_ = hitPoint;
  }
  const bool swerving = StillAvoiding(dt);

  const bool left = SideHit(rayCastLeft, true);
  const bool right = SideHit(rayCastRight, false);

  if (swerving) {
    steer = avoidSteer_;
    return true;
  }
  if (left || right) {
    steer = (left ? kRaySteer : 0.0f) - (right ? kRaySteer : 0.0f);
    return true;
  }
  return false;
}

float M_VehicleControllerAI::CourseSteer() {
  if (!m_Transform) return 0.0f;
  const Rigidbody* rb = Body();
  if (lane_.HasLine()) {
    const Vec3 v = rb ? rb->Velocity() : Vec3(0.0f);
    const float yawRate = rb ? rb->AngularVelocity().y * kRadToDeg : 0.0f;
    return lane_.Steer(m_Transform->Position(), m_Transform->EulerAngles().y, yawRate,
                       glm::length(Vec3(v.x, 0.0f, v.z)), SteerLock());
  }
  // Inside a marker without a line the assist steers alone.
  if (isInTrigger) return 0.0f;
  float error = DeltaAngle(m_Transform->EulerAngles().y, targetAngle);
  // Steer for where the heading will be a moment from now, so the car settles on its course
  // instead of swinging across it.
  if (rb) error -= rb->AngularVelocity().y * kRadToDeg * kCourseLead;
  return std::clamp(error / kCourseFullError, -1.0f, 1.0f) * kCourseSteer;
}

float M_VehicleControllerAI::SwerveSteer(float raySteer) {
  if (!lane_.HasLine() || !m_Transform) return raySteer;
  // A hurdle stands on one half of the road: the lane keeping takes the car to a lane on the
  // other half (its own when that is already there) until the hurdle is behind it.
  const float side = avoidSteer_ > 0.0f ? 1.0f : -1.0f;
  const float far = side * lane_.lane >= kAvoidLane ? lane_.lane : side * kAvoidLane;
  const Rigidbody* rb = Body();
  const Vec3 v = rb ? rb->Velocity() : Vec3(0.0f);
  const float yawRate = rb ? rb->AngularVelocity().y * kRadToDeg : 0.0f;
  return lane_.Steer(m_Transform->Position(), m_Transform->EulerAngles().y, yawRate,
                     glm::length(Vec3(v.x, 0.0f, v.z)), SteerLock(), far, kSwerveGain);
}

float M_VehicleControllerAI::SteerLock() const {
  const VehiclePhysics* vehicle = vehicleControl.Get();
  if (!vehicle) return 30.0f;
  // The physics component's lock eases from its standstill value to its high-speed one.
  const float ease = Clamp01(std::fabs(vehicle->ForwardSpeed()) /
                             std::max(vehicle->carSettings.forwardSpeedLimit, 1.0f));
  return Lerp(vehicle->tuning.maxSteerAngle, vehicle->tuning.highSpeedSteerAngle, ease);
}

// ---- Turn assist --------------------------------------------------------------------------------

bool M_VehicleControllerAI::ProbeSurface(float& verge) {
  PhysicsWorld* world = GetEngine().Service<PhysicsWorld>();
  // False means no verge correction, so Update falls through to the rays. A missing probe origin
  // therefore only switches this correction off.
  if (!world || !rayCastDown) return false;
  const Transform& probe = rayCastDown->GetTransform();
  RaycastHit hit;
  if (!world->Raycast(probe.Position(), -probe.Up(), kProbeLength, hit) || !hit.collider)
    return false;
  const Object& surface = hit.collider->GetObject();
  const bool lower = surface.CompareTag(TurnLower);
  if (lower || surface.CompareTag(TurnUpper)) {
    roadFactor = lower ? TurnAssist::kLowerRoadFactor : TurnAssist::kUpperRoadFactor;
    // Reaching a turn surface with the lower-strip flag set puts the car straight onto the target
    // heading, with pitch and roll at 0.
    if (isOnGrass && m_Transform) m_Transform->SetEulerAngles({0.0f, targetAngle, 0.0f});
    return false;
  }
  if (surface.CompareTag(Grass) || surface.CompareTag(Snow) || surface.CompareTag(Sand)) {
    if (surface.Name() == grassLower) {
      isOnGrass = true;
      // Negative steers left and positive right, so the two strips push in opposite directions.
      // These are full-size corrections, twice the share of a ray.
      verge = -1.0f;
      return true;
    }
    if (surface.Name() == grassUpper) {
      isOnGrass = false;
      verge = 1.0f;
      return true;
    }
  }
  return false;
}

void M_VehicleControllerAI::ApplyReleaseRule() {
  const float yaw = m_Transform ? m_Transform->EulerAngles().y : 0.0f;
  // Runs in Update before the steering is written, so a release removes the assist's share in the
  // same frame. Neither leaves canTriggerStay as it was.
  switch (TurnAssist::Rule(isMovingLeft, targetAngle, yaw)) {
    case TurnAssist::Decision::Release:
      ReleaseCar();
      break;
    case TurnAssist::Decision::Stay:
      canTriggerStay = true;
      break;
    case TurnAssist::Decision::Neither:
      break;
  }
}

void M_VehicleControllerAI::ReleaseCar() {
  canTriggerStay = false;
  steerInputAI = 0.0f;
  if (!m_Transform) return;
  const Vec3 e = m_Transform->EulerAngles();
  // Keeps pitch and roll, unlike the snap in ProbeSurface.
  m_Transform->SetEulerAngles({e.x, targetAngle, e.z});
}

void M_VehicleControllerAI::Arm(TurnAngleTrigger& marker) {
  isInTrigger = true;
  const VehiclePhysics* vehicle = vehicleControl.Get();
  const float limit = vehicle ? vehicle->carSettings.forwardSpeedLimit : 0.0f;
  // The first share comes before any speed or road factor; the stay law applies them.
  steerInputAI = TurnAssist::Steer(Speed(), limit, marker.steerAmount, 1.0f, 1.0f);
  canTriggerStay = true;
  // Outlives the marker: after the exit CourseSteer holds this heading, and PassCheckPoint saves
  // it as the recovery yaw.
  targetAngle = marker.targetAngle;
  isMovingLeft = marker.isLeft;
  armedSteerAmount_ = marker.steerAmount;
}

void M_VehicleControllerAI::OnTriggerEnter(Collider& other) {
  Object& entered = other.GetObject();
  // Handled before arming, so if one object is both checkpoint and turn marker, the recovery yaw
  // is still the heading from before this turn.
  if (entered.CompareTag(LapCheckPoint)) PassCheckPoint(entered);
  auto* marker = entered.GetComponent<TurnAngleTrigger>();
  // Overwritten even when the volume has no marker. The armed state is not touched in that case,
  // and OnTriggerStay goes on with armedSteerAmount_.
  tat = Ref<TurnAngleTrigger>(marker);
  if (marker) Arm(*marker);
}

void M_VehicleControllerAI::OnTriggerStay(Collider& /*other*/) {
  if (!canTriggerStay) return;
  const float speed = Speed();
  speedFactor = TurnAssist::SpeedFactor(speed);
  // On the lower strip the verge correction from the probe steers alone; an assist share would be
  // added on top of it.
  if (isOnGrass) {
    steerInputAI = 0.0f;
    return;
  }
  const VehiclePhysics* vehicle = vehicleControl.Get();
  const float limit = vehicle ? vehicle->carSettings.forwardSpeedLimit : 0.0f;
  const TurnAngleTrigger* marker = tat.Get();
  const float amount = marker ? marker->steerAmount : armedSteerAmount_;
  steerInputAI = TurnAssist::Steer(speed, limit, amount, speedFactor, roadFactor);
}

// Leaving any volume ends the assist, whichever one it was. With isInTrigger false, Update returns
// to course keeping.
void M_VehicleControllerAI::OnTriggerExit(Collider& /*other*/) {
  isInTrigger = false;
  steerInputAI = 0.0f;
  canTriggerStay = false;
  isOnGrass = false;
}

// ---- Laps ---------------------------------------------------------------------------------------

void M_VehicleControllerAI::PassCheckPoint(Object& checkpoint) {
  // With no expected checkpoint, the one just met is accepted and its successor becomes the next.
  // The first pass takes the counter from -1 to 0; the recovery point is not moved on this path.
  if (!nextLapTrigger) {
    ++checkPointCounter;
    nextLapTrigger = RaceLaps::Next(checkpoint);
    return;
  }
  // Every checkpoint moves the recovery point; the yaw is the last marker's heading.
  if (m_Transform) lastSavedPos = m_Transform->Position();
  lastSavedRotAngle = targetAngle;
  // A checkpoint out of sequence has already moved the recovery point but does not count towards
  // the lap.
  if (&checkpoint != nextLapTrigger) return;
  // A true result is taken as the end of the race. parked_ then keeps Recover from treating the
  // standing car as stuck.
  if (RaceLaps::Pass(checkpoint, nextLapTrigger, checkPointCounter, totalCheckPoints, currentLap)) {
    RaceLaps::Park(vehicleControl.Get());
    parked_ = true;
  }
}

// ---- Collisions and routines --------------------------------------------------------------------

void M_VehicleControllerAI::OnCollisionEnter(const Collision& collision) {
  const Object& other = collision.GetObject();
  const bool ground = other.CompareTag(Road) || other.CompareTag(Grass) || other.CompareTag(Sand) ||
                      other.CompareTag(Snow);
  if (!ground && psCollision) {
    // With no contact reported, the effect plays wherever it was last placed.
    if (collision.contactCount > 0)
      psCollision->GetTransform().SetPosition(collision.contacts[0].point);
    psCollision->Play();
  }
  // The limit itself does not spin: at exactly 50 km/h the method returns here, after the effect
  // has played.
  if (Speed() <= kSpinSpeed) return;
  // The directions are crossed: a left hurdle turns the body by -12 degrees a step, a right one by
  // +12.
  if (other.CompareTag(LeftHurdle))
    StartRoutine(Spin(false));
  else if (other.CompareTag(RightHurdle))
    StartRoutine(Spin(true));
}

Routine M_VehicleControllerAI::Spin(bool Right) {
  HurdleSpin::Parts parts;
  parts.vehicle = &GetObject();
  parts.hitMovePos = hitMovePos;
  parts.body = Body();
  // Passed by address so that the spin acts on this driver's own flags; isInTrigger also switches
  // the probe and release rule in Update.
  parts.isInCollisionState = &isInCollisionState;
  parts.isInTrigger = &isInTrigger;
  if (!hitMovePos)
    Log::Error("M_VehicleControllerAI on \"{}\": no hitMovePos, the spin turns on the spot",
               GetObject().Path());
  // One step a frame.
  return spin_.Run(parts, Right, 0.0f);
}

Routine M_VehicleControllerAI::BodyAnim() {
  if (!body)
    Log::Error("M_VehicleControllerAI on \"{}\": no child to bounce as the body",
               GetObject().Path());
  // The routine is returned even without a body, so StartRoutine in Start gets a valid one in
  // either case.
  return BodyBounce::Run(ObjectRef(body), wait);
}

}  // namespace sr
