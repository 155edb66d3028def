/*
 * Holds a body's settings in BodyState and mirrors them into a Bullet body while a physics core
 * owns it. Setters store the value first, then either push it straight to Bullet or report it
 * through BodyChanged. Velocity and force calls need a Bullet body that is not kinematic and
 * otherwise do nothing. Pose calls use the transform while `core` is null and the Bullet body once
 * it is set, so a non-null `core` must come with a body. Bullet's origin is the centre of mass, so
 * poses are converted both ways.
 */
#include "engine/physics/rigidbody.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/physics/internal/bullet_math.h"
#include "engine/physics/internal/physics_core.h"
#include "engine/physics/physics_world.h"

namespace sr {
namespace {

/// Bullet pose of the body's frame from an object pose.
btTransform Frame(Vec3 position, const Quat& rotation, Vec3 com) {
  // Bullet places a body by its centre of mass. With position (0, 1, 0), com (0, 0.5, 0) and a
  // quarter turn about +z, the origin becomes (-0.5, 1, 0).
  return ToBt(position + rotation * com, rotation);
}

}  // namespace

Rigidbody::Rigidbody() : state_(std::make_unique<BodyState>()) {}

Rigidbody::~Rigidbody() {
  // Covers destruction while still in the world; `state_` is alive here, as members die after this
  // body runs.
  if (state_->core) state_->core->RemoveBody(*this);
}

float Rigidbody::Mass() const {
  return state_->mass;
}

void Rigidbody::SetMass(float kg) {
  // Bullet treats zero mass as static, so 0 becomes 1e-4 and the body stays dynamic.
  state_->mass = std::max(kg, 1e-4f);
  if (state_->core) state_->core->BodyChanged(*this);
}

float Rigidbody::Drag() const {
  return state_->drag;
}

void Rigidbody::SetDrag(float perSecond) {
  state_->drag = std::max(perSecond, 0.0f);
  // Bullet keeps (1 - damping)^t of the speed, so 1 - exp(-d) leaves exp(-d t). Drag 1 gives
  // damping 0.632 and keeps 0.368 after one second.
  if (state_->body)
    state_->body->setDamping(1.0f - std::exp(-state_->drag), 1.0f - std::exp(-state_->angularDrag));
}

float Rigidbody::AngularDrag() const {
  return state_->angularDrag;
}

void Rigidbody::SetAngularDrag(float perSecond) {
  state_->angularDrag = std::max(perSecond, 0.0f);
  // setDamping takes both values together, so SetDrag pushes the new angular one along with the
  // unchanged linear one.
  SetDrag(state_->drag);
}

bool Rigidbody::IsKinematic() const {
  return state_->kinematic;
}

void Rigidbody::SetKinematic(bool kinematic) {
  if (state_->kinematic == kinematic) return;
  state_->kinematic = kinematic;
  if (state_->body) {
    state_->body->setLinearVelocity(btVector3(0, 0, 0));
    state_->body->setAngularVelocity(btVector3(0, 0, 0));
    state_->body->clearForces();
  }
  // A pending MovePosition/MoveRotation target belongs to the old mode and must not survive the
  // switch.
  state_->moveTarget = false;
  // The new motion class changes which pairs exist: rebuild (remove and add) at once.
  if (state_->core) {
    state_->core->BodyChanged(*this);
    state_->core->Flush();
  }
}

bool Rigidbody::UseGravity() const {
  return state_->useGravity;
}

void Rigidbody::SetUseGravity(bool use) {
  if (state_->useGravity == use) return;
  state_->useGravity = use;
  if (state_->core) state_->core->BodyChanged(*this);
}

Vec3 Rigidbody::CenterOfMass() const {
  return state_->com;
}

void Rigidbody::SetCenterOfMass(Vec3 local) {
  state_->com = local;
  state_->comSet = true;
  if (state_->core) state_->core->BodyChanged(*this);
}

void Rigidbody::ResetCenterOfMass() {
  // Clears only the flag: CenterOfMass() keeps returning the old value until it is recomputed.
  state_->comSet = false;
  if (state_->core) state_->core->BodyChanged(*this);
}

bool Rigidbody::ContinuousCollision() const {
  return state_->continuous;
}

void Rigidbody::SetContinuousCollision(bool on) {
  state_->continuous = on;
  if (state_->core) state_->core->BodyChanged(*this);
}

bool Rigidbody::Interpolate() const {
  return state_->interpolate;
}

void Rigidbody::SetInterpolate(bool on) {
  if (state_->interpolate == on) return;
  state_->interpolate = on;
  if (state_->core) state_->core->SmoothingChanged(*this);
}

void Rigidbody::SetSleepThresholds(float linear, float angular) {
  state_->sleepLinear = std::max(linear, 0.0f);
  state_->sleepAngular = std::max(angular, 0.0f);
  if (state_->body) state_->body->setSleepingThresholds(state_->sleepLinear, state_->sleepAngular);
}

Vec3 Rigidbody::Velocity() const {
  return state_->body ? ToVec3(state_->body->getLinearVelocity()) : Vec3(0.0f);
}

void Rigidbody::SetVelocity(Vec3 velocity) {
  // Without a Bullet body the velocity is dropped, not stored for later.
  if (!state_->body || state_->kinematic) return;
  state_->body->setLinearVelocity(ToBt(velocity));
  // Bullet does not integrate a sleeping body, so the new velocity would have no effect without
  // waking it.
  state_->body->activate(true);
}

Vec3 Rigidbody::AngularVelocity() const {
  return state_->body ? ToVec3(state_->body->getAngularVelocity()) : Vec3(0.0f);
}

void Rigidbody::SetAngularVelocity(Vec3 radPerSecond) {
  if (!state_->body || state_->kinematic) return;
  state_->body->setAngularVelocity(ToBt(radPerSecond));
  state_->body->activate(true);
}

Vec3 Rigidbody::PointVelocity(Vec3 worldPoint) const {
  if (!state_->body) return Vec3(0.0f);
  // Despite its name, getVelocityInLocalPoint takes a world-axes offset from the centre of mass.
  // Spin (0, 1, 0) at offset (2, 0, 0) adds (0, 0, -2).
  btVector3 r = ToBt(worldPoint) - state_->body->getCenterOfMassPosition();
  return ToVec3(state_->body->getVelocityInLocalPoint(r));
}

Vec3 Rigidbody::Position() const {
  if (!state_->core) return GetTransform().Position();
  const btTransform& t = state_->body->getWorldTransform();
  // Undoes Frame(): subtracts the rotated centre of mass to get back to the object's origin.
  return ToVec3(t.getOrigin()) - ToQuat(t.getRotation()) * state_->com;
}

Quat Rigidbody::Rotation() const {
  if (!state_->core) return GetTransform().Rotation();
  return ToQuat(state_->body->getWorldTransform().getRotation());
}

void Rigidbody::SetPosition(Vec3 position) {
  GetTransform().SetPosition(position);
  // The next step would see the move; doing it now keeps queries in between right.
  if (!state_->core) return;
  state_->body->setWorldTransform(Frame(position, Rotation(), state_->com));
  // Moves Bullet's interpolation pose too, so the jump is not blended or taken for motion.
  state_->body->setInterpolationWorldTransform(state_->body->getWorldTransform());
  state_->body->activate(true);
}

void Rigidbody::SetRotation(Quat rotation) {
  // Keeps the object's origin as the pivot; the centre of mass swings around it when Frame()
  // recomputes the pose.
  Vec3 position = Position();
  GetTransform().SetRotation(rotation);
  if (!state_->core) return;
  state_->body->setWorldTransform(Frame(position, glm::normalize(rotation), state_->com));
  state_->body->setInterpolationWorldTransform(state_->body->getWorldTransform());
  state_->body->activate(true);
}

void Rigidbody::MovePosition(Vec3 position) {
  if (!state_->kinematic || !state_->core) {
    SetPosition(position);
    return;
  }
  // The first move fills in the other half of the target from the current pose; a later
  // MoveRotation then keeps this position, and the reverse.
  if (!state_->moveTarget) state_->target.rotation = Rotation();
  state_->target.position = position;
  state_->moveTarget = true;
}

void Rigidbody::MoveRotation(Quat rotation) {
  if (!state_->kinematic || !state_->core) {
    SetRotation(rotation);
    return;
  }
  if (!state_->moveTarget) state_->target.position = Position();
  state_->target.rotation = glm::normalize(rotation);
  state_->moveTarget = true;
}

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
  if (!state_->body || state_->kinematic) return;
  btRigidBody& rb = *state_->body;
  btVector3 f = ToBt(force);
  switch (mode) {
    case ForceMode::Force:
      rb.applyCentralForce(f);
      break;
    case ForceMode::Acceleration:
      // Bullet divides by mass again: 5 m/s² on 2 kg is applied as 10 N.
      rb.applyCentralForce(f * state_->mass);
      break;
    case ForceMode::Impulse:
      rb.applyCentralImpulse(f);
      break;
    case ForceMode::VelocityChange:
      rb.applyCentralImpulse(f * state_->mass);
      break;
  }
  rb.activate(true);
}

void Rigidbody::AddRelativeForce(Vec3 force, ForceMode mode) {
  AddForce(Rotation() * force, mode);
}

void Rigidbody::AddForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode) {
  if (!state_->body || state_->kinematic) return;
  btRigidBody& rb = *state_->body;
  btVector3 r = ToBt(worldPoint) - rb.getCenterOfMassPosition();
  btVector3 f = ToBt(force);
  switch (mode) {
    case ForceMode::Force:
      rb.applyForce(f, r);
      break;
    case ForceMode::Acceleration:
      // Scaling by mass makes only the linear part mass-free; the turn still depends on the
      // inertia.
      rb.applyForce(f * state_->mass, r);
      break;
    case ForceMode::Impulse:
      rb.applyImpulse(f, r);
      break;
    case ForceMode::VelocityChange:
      rb.applyImpulse(f * state_->mass, r);
      break;
  }
  rb.activate(true);
}

void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) {
  if (!state_->body || state_->kinematic) return;
  btRigidBody& rb = *state_->body;
  btVector3 t = ToBt(torque);
  switch (mode) {
    case ForceMode::Force:
      rb.applyTorque(t);
      break;
    case ForceMode::Impulse:
      rb.applyTorqueImpulse(t);
      break;
    case ForceMode::Acceleration:
    case ForceMode::VelocityChange: {
      // Mass-free: scale by the inertia so the angular rate changes by exactly `torque`.
      btVector3 local = rb.getWorldTransform().getBasis().transpose() * t;
      // The inverse inertia is diagonal only in body axes, hence the rotation into them and back.
      btVector3 inv = rb.getInvInertiaDiagLocal();
      // Inverse inertia 0.5 and a wanted 3 rad/s give 6, which Bullet turns back into 3. An axis
      // with zero inverse inertia cannot turn and gets nothing.
      for (int i = 0; i < 3; ++i) local[i] = inv[i] > 0.0f ? local[i] / inv[i] : 0.0f;
      btVector3 scaled = rb.getWorldTransform().getBasis() * local;
      if (mode == ForceMode::Acceleration)
        rb.applyTorque(scaled);
      else
        rb.applyTorqueImpulse(scaled);
      break;
    }
  }
  rb.activate(true);
}

void Rigidbody::AddRelativeTorque(Vec3 torque, ForceMode mode) {
  AddTorque(Rotation() * torque, mode);
}

void Rigidbody::AddExplosionForce(float power, Vec3 center, float radius, float upwardsModifier,
                                  ForceMode mode) {
  if (!state_->body || state_->kinematic) return;
  Vec3 com = ToVec3(state_->body->getCenterOfMassPosition());
  float distance = glm::length(com - center);
  if (radius > 0.0f && distance > radius) return;
  // Radius 10 and distance 4 leave 0.6 of the power, fading to 0 at the edge.
  float falloff = radius > 0.0f ? 1.0f - distance / radius : 1.0f;
  // Only the direction uses the lowered centre; range and falloff use the real one.
  Vec3 from = center - Vec3(0.0f, upwardsModifier, 0.0f);
  Vec3 dir = com - from;
  float len = glm::length(dir);
  // A blast right at the centre of mass has no direction, so it pushes up instead of dividing by
  // zero.
  dir = len > 1e-6f ? dir / len : kUp;
  AddForce(dir * (power * falloff), mode);
}

bool Rigidbody::IsSleeping() const {
  return state_->body && !state_->body->isActive();
}

void Rigidbody::WakeUp() {
  if (state_->body) state_->body->activate(true);
}

void Rigidbody::Sleep() {
  if (!state_->body || state_->kinematic) return;
  state_->body->setLinearVelocity(btVector3(0, 0, 0));
  state_->body->setAngularVelocity(btVector3(0, 0, 0));
  // setActivationState ignores bodies whose deactivation is disabled; the forced call does not.
  state_->body->forceActivationState(ISLAND_SLEEPING);
}

bool Rigidbody::InWorld() const {
  return state_->core != nullptr;
}

void Rigidbody::OnEnable() {
  auto* world = GetEngine().Service<PhysicsWorld>();
  if (!world) {
    if (!state_->warnedNoWorld)
      Log::Error("Rigidbody on \"{}\": the engine has no PhysicsWorld; it does not move",
                 GetObject().Path());
    state_->warnedNoWorld = true;
    return;
  }
  // Enabling a body that is already in a world must not add it twice.
  if (!state_->core) world->Core().AddBody(*this);
}

void Rigidbody::OnDisable() {
  if (state_->core) state_->core->RemoveBody(*this);
}

}  // namespace sr
