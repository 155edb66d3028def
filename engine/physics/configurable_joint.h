#pragma once
// A joint that holds its object's body to another body (or to the world): the anchor points
// are locked together and each angular axis is locked, limited or free. When the force or
// torque the joint carries goes above its break force or break torque, it breaks: the
// behaviours on its object hear OnJointBreak(the force or torque that broke it) after the
// step, and the joint destroys itself. The joint frame is fixed when it first joins the
// world, from the two bodies' poses at that moment.

#include <limits>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace sr {

class Rigidbody;
struct JointState;

enum class JointMotion { Locked, Limited, Free };

class ConfigurableJoint : public Component {
 public:
  ConfigurableJoint();
  ~ConfigurableJoint() override;

  /// The body held to; null holds to the world. Set it before the joint joins the world; if
  /// that body goes away the joint holds nothing until it is set again.
  Rigidbody* ConnectedBody() const;
  void SetConnectedBody(Rigidbody* body);
  /// Anchor in the object's local space, metres (default its origin).
  Vec3 Anchor() const { return anchor_; }
  void SetAnchor(Vec3 local);

  /// Rotation about the object's local x, y and z axes.
  JointMotion AngularXMotion() const { return motion_[0]; }
  JointMotion AngularYMotion() const { return motion_[1]; }
  JointMotion AngularZMotion() const { return motion_[2]; }
  void SetAngularXMotion(JointMotion m);
  void SetAngularYMotion(JointMotion m);
  void SetAngularZMotion(JointMotion m);
  /// Limits in degrees used by Limited axes: x from low to high, y and z ±limit (y at most
  /// 85). Defaults: x −30..30, y 30, z 30.
  void SetAngularXLimits(float lowDegrees, float highDegrees);
  void SetAngularYLimit(float degrees);
  void SetAngularZLimit(float degrees);

  /// Newtons and newton metres; infinite by default (never breaks).
  float BreakForce() const { return breakForce_; }
  void SetBreakForce(float force) { breakForce_ = force; }
  float BreakTorque() const { return breakTorque_; }
  void SetBreakTorque(float torque) { breakTorque_ = torque; }

  /// Force and torque the joint carried in the last step.
  float CurrentForce() const { return lastForce_; }
  float CurrentTorque() const { return lastTorque_; }
  /// True once broken (the component is destroyed at the end of that frame).
  bool IsBroken() const;

  /// Joins the engine's PhysicsWorld (an error line when it has none).
  void OnEnable() override;
  /// Leaves the world.
  void OnDisable() override;

  /// Internal to engine/physics.
  JointState& State() const { return *state_; }
  /// Internal: a connected body was set (it may have gone since).
  bool WantsConnectedBody() const { return wantsConnected_; }
  /// Internal: lower and upper angular limits in radians per axis from the motions.
  void AngularLimits(Vec3& lower, Vec3& upper) const;
  /// Internal: the force and torque of the last step.
  void SetCarried(float force, float torque) {
    lastForce_ = force;
    lastTorque_ = torque;
  }

 private:
  void LimitsChanged();

  std::unique_ptr<JointState> state_;
  Ref<Rigidbody> connected_;
  bool wantsConnected_ = false;
  Vec3 anchor_{0.0f};
  JointMotion motion_[3] = {JointMotion::Locked, JointMotion::Locked, JointMotion::Locked};
  float lowX_ = -30.0f;
  float highX_ = 30.0f;
  float limitY_ = 30.0f;
  float limitZ_ = 30.0f;
  float breakForce_ = std::numeric_limits<float>::infinity();
  float breakTorque_ = std::numeric_limits<float>::infinity();
  float lastForce_ = 0.0f;
  float lastTorque_ = 0.0f;
};

}  // namespace sr
