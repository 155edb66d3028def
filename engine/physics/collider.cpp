/*
 * Keeps a collider's physics state and passes changes on to the physics core it belongs to.
 * Enabling registers the collider with the engine's PhysicsWorld; disabling or destroying it takes
 * it out again, and the core pointer in the state tells which of the two holds. Setters store the
 * value first and then queue work in the core, so outside a world the value simply waits until the
 * collider joins.
 */
#include "engine/physics/collider.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/physics/internal/physics_core.h"
#include "engine/physics/physics_world.h"

namespace sr {

Collider::Collider() : state_(std::make_unique<ColliderState>()) {}

Collider::~Collider() {
  if (state_->core) state_->core->RemoveCollider(*this);
}

bool Collider::IsTrigger() const {
  return state_->trigger;
}

void Collider::SetTrigger(bool trigger) {
  // A real change makes the core place the collider afresh, so an equal value stops here.
  if (state_->trigger == trigger) return;
  state_->trigger = trigger;
  if (state_->core) state_->core->ColliderChanged(*this);
}

float Collider::Friction() const {
  return state_->friction;
}

void Collider::SetFriction(float friction) {
  state_->friction = std::max(friction, 0.0f);
  if (state_->object) state_->object->setFriction(state_->friction);
  // A body takes its friction from its first solid collider, so the body is queued for a rebuild.
  if (state_->body) state_->core->BodyChanged(*state_->body);
}

float Collider::Bounciness() const {
  return state_->bounciness;
}

void Collider::SetBounciness(float bounciness) {
  state_->bounciness = std::clamp(bounciness, 0.0f, 1.0f);
  if (state_->object) state_->object->setRestitution(state_->bounciness);
  if (state_->body) state_->core->BodyChanged(*state_->body);
}

Vec3 Collider::Center() const {
  return state_->center;
}

void Collider::SetCenter(Vec3 center) {
  state_->center = center;
  GeometryChanged();
}

Rigidbody* Collider::AttachedRigidbody() const {
  return state_->body;
}

bool Collider::InWorld() const {
  return state_->core != nullptr;
}

void Collider::GeometryChanged() {
  state_->geometryDirty = true;
  if (state_->core) state_->core->ColliderChanged(*this);
}

void Collider::OnEnable() {
  auto* world = GetEngine().Service<PhysicsWorld>();
  if (!world) {
    if (!state_->warnedNoWorld)
      Log::Error("Collider on \"{}\": the engine has no PhysicsWorld; it takes no part in physics",
                 GetObject().Path());
    state_->warnedNoWorld = true;
    return;
  }
  if (!state_->core) world->Core().AddCollider(*this);
}

void Collider::OnDisable() {
  if (state_->core) state_->core->RemoveCollider(*this);
}

}  // namespace sr
