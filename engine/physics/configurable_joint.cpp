/*
 * Holds a joint's settings and turns them into angular limits for a Bullet constraint that the
 * physics core creates and destroys. Enabling only registers the joint; the constraint appears at
 * the core's next flush, once the bodies are in Bullet. Until then the setters just store values,
 * and afterwards limit changes are written straight to the live constraint.
 */
#include "engine/physics/configurable_joint.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/physics/internal/bullet_math.h"
#include "engine/physics/internal/physics_core.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace sr {

ConfigurableJoint::ConfigurableJoint() : state_(std::make_unique<JointState>()) {}

ConfigurableJoint::~ConfigurableJoint() {
  if (state_->core) state_->core->RemoveJoint(*this);
}

Rigidbody* ConfigurableJoint::ConnectedBody() const {
  return connected_.Get();
}

void ConfigurableJoint::SetConnectedBody(Rigidbody* body) {
  connected_ = Ref<Rigidbody>(body);
  wantsConnected_ = body != nullptr;
  // A new partner needs a new frame.
  state_->frameSet = false;
  if (PhysicsCore* core = state_->core) {
    // Leaving and joining again drops the old constraint and queues a new one, whose frame is
    // taken from the bodies' poses at that flush.
    core->RemoveJoint(*this);
    core->AddJoint(*this);
  }
}

void ConfigurableJoint::SetAnchor(Vec3 local) {
  anchor_ = local;
}

void ConfigurableJoint::SetAngularXMotion(JointMotion m) {
  motion_[0] = m;
  LimitsChanged();
}
void ConfigurableJoint::SetAngularYMotion(JointMotion m) {
  motion_[1] = m;
  LimitsChanged();
}
void ConfigurableJoint::SetAngularZMotion(JointMotion m) {
  motion_[2] = m;
  LimitsChanged();
}

void ConfigurableJoint::SetAngularXLimits(float lowDegrees, float highDegrees) {
  // Swapped arguments are put in order, because a lower limit above the upper one would free the
  // axis in Bullet.
  lowX_ = std::min(lowDegrees, highDegrees);
  highX_ = std::max(lowDegrees, highDegrees);
  LimitsChanged();
}

void ConfigurableJoint::SetAngularYLimit(float degrees) {
  // The sign is dropped before clamping: -100 is stored as 85.
  limitY_ = std::clamp(std::fabs(degrees), 0.0f, 85.0f);
  LimitsChanged();
}

void ConfigurableJoint::SetAngularZLimit(float degrees) {
  limitZ_ = std::fabs(degrees);
  LimitsChanged();
}

bool ConfigurableJoint::IsBroken() const {
  return state_->broken;
}

// A Limited x axis at its defaults of -30 and 30 degrees gives about -0.524 and 0.524 radians.
void ConfigurableJoint::AngularLimits(Vec3& lower, Vec3& upper) const {
  const float lows[3] = {lowX_, -limitY_, -limitZ_};
  const float highs[3] = {highX_, limitY_, limitZ_};
  for (int i = 0; i < 3; ++i) {
    switch (motion_[i]) {
      case JointMotion::Locked:
        lower[i] = upper[i] = 0.0f;
        break;
      case JointMotion::Limited:
        lower[i] = lows[i] * kDegToRad;
        upper[i] = highs[i] * kDegToRad;
        break;
      case JointMotion::Free:
        // Bullet frees an axis whose lower limit is above its upper one.
        lower[i] = 1.0f;
        upper[i] = -1.0f;
        break;
    }
  }
}

void ConfigurableJoint::LimitsChanged() {
  // Without a constraint nothing is lost: CreateJoint reads the limits when it builds one.
  if (!state_->constraint) return;
  Vec3 lo, hi;
  AngularLimits(lo, hi);
  state_->constraint->setAngularLowerLimit(ToBt(lo));
  state_->constraint->setAngularUpperLimit(ToBt(hi));
  // A sleeping body would not react to the new limits until something else woke it.
  if (state_->a) state_->a->State().body->activate(true);
}

void ConfigurableJoint::OnEnable() {
  auto* world = GetEngine().Service<PhysicsWorld>();
  if (!world) {
    Log::Error("ConfigurableJoint on \"{}\": the engine has no PhysicsWorld", GetObject().Path());
    return;
  }
  if (!state_->core) world->Core().AddJoint(*this);
}

void ConfigurableJoint::OnDisable() {
  if (state_->core) state_->core->RemoveJoint(*this);
}

}  // namespace sr
