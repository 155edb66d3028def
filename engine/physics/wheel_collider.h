#pragma once
// A ray-cast wheel on a body: suspension (spring, damper, travel) and tyre friction with
// forward and sideways slip curves, driven by motor and brake torque and steered by an angle.
// It sits on a child object of the body's object (or on the body's object); its object's
// position (plus `center`) is the top of the suspension and its local down axis the travel
// direction. Forces act every physics step on the body and, when the ground is a body too, on
// the ground. It is not a collider: it raises no trigger or collision events.
//
// Slips: forward slip is (wheel surface speed − ground speed) ÷ max(|ground speed|, 1 m/s),
// positive when the wheel drives, negative when it brakes; sideways slip is lateral speed ÷
// max(|forward speed|, 1 m/s), positive when the contact slides to the right. The tyre solve
// is implicit, so the slips reported are those at which the tyre force matches its curve; a
// contact that creeps slower than 0.1 m/s sticks (slip 0) when the grip allows.

#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/wheel_friction_curve.h"

class btRigidBody;

namespace sr {

class Collider;
class Rigidbody;
class PhysicsCore;
struct WheelState;

struct SuspensionSpring {
  /// N/m.
  float spring = 35000.0f;
  /// N s/m while compressing.
  float damper = 4500.0f;
  /// N s/m while extending; negative: the same as `damper`.
  float reboundDamper = -1.0f;
  /// Compression (0 fully extended .. 1 fully compressed) at which the spring gives no force.
  float targetPosition = 0.0f;
};

struct WheelSettings {
  /// Wheel radius, m.
  float radius = 0.35f;
  /// Wheel mass, kg; its spin inertia is 0.5 × mass × radius².
  float mass = 20.0f;
  /// Suspension travel from full extension to full compression, m.
  float suspensionDistance = 0.3f;
  SuspensionSpring spring;
  /// Suspension force limit, N.
  float maxSuspensionForce = 1e9f;
  /// Height above the contact where tyre forces act, m (towards the centre of mass it rolls
  /// the body less).
  float forceAppPointDistance = 0.0f;
  /// Bearing damping of the wheel's spin, N m s/rad.
  float dampingRate = 0.25f;
  WheelFrictionCurve forwardFriction{0.15f, 1.0f, 0.6f, 0.75f, 1.0f};
  WheelFrictionCurve sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
  /// Offset of the suspension top in the wheel object's local space, m.
  Vec3 center{0.0f};
};

/// Where and how a grounded wheel touches the ground.
struct WheelHit {
  Vec3 point{0.0f};
  Vec3 normal{0.0f, 1.0f, 0.0f};
  /// Unit rolling direction on the ground (after steering).
  Vec3 forwardDir{0.0f, 0.0f, 1.0f};
  /// Unit direction to the wheel's right on the ground.
  Vec3 sidewaysDir{1.0f, 0.0f, 0.0f};
  /// Suspension force, N.
  float force = 0.0f;
  float forwardSlip = 0.0f;
  float sidewaysSlip = 0.0f;
  /// What the wheel stands on.
  Collider* collider = nullptr;
};

class WheelCollider : public Component {
 public:
  /// A wheel of the default settings, or of `settings`.
  WheelCollider();
  explicit WheelCollider(const WheelSettings& settings);
  ~WheelCollider() override;

  const WheelSettings& Settings() const { return settings_; }
  /// Tuning may change at any time; it applies from the next step.
  WheelSettings& MutableSettings() { return settings_; }

  /// Drive torque on the wheel, N m (negative drives backwards).
  float MotorTorque() const { return motorTorque_; }
  void SetMotorTorque(float torque) { motorTorque_ = torque; }
  /// Brake torque, N m, 0 and up.
  float BrakeTorque() const { return brakeTorque_; }
  void SetBrakeTorque(float torque) { brakeTorque_ = torque < 0.0f ? 0.0f : torque; }
  /// Steering angle in degrees about the wheel's up axis; positive turns right.
  float SteerAngle() const { return steerAngle_; }
  void SetSteerAngle(float degrees) { steerAngle_ = degrees; }

  /// Spin in revolutions per minute (positive rolls forwards).
  float Rpm() const;
  /// Spin in rad/s.
  float AngularVelocity() const { return omega_; }
  bool IsGrounded() const { return grounded_; }
  /// The ground contact of the last step; false (and `hit` untouched) in the air.
  bool GetGroundHit(WheelHit& hit) const;
  /// Suspension compression 0 (fully extended, also in the air) .. 1 (fully compressed).
  float Compression() const { return compression_; }
  /// World pose of the wheel's centre and its rotation (steer and spin), for visuals.
  void GetWorldPose(Vec3& position, Quat& rotation) const;
  /// The body the wheel pushes, or null when there is none in its parents.
  Rigidbody* AttachedRigidbody() const { return body_; }

  /// Joins the engine's PhysicsWorld (an error line, once, when it has none).
  void OnEnable() override;
  /// Leaves the world.
  void OnDisable() override;

  /// Internal to engine/physics, once per physics step: Prepare (ray, suspension, tyre
  /// frame), then SolveTyre a few times over all wheels, then Finish.
  void Prepare(PhysicsCore& core, float dt);
  void SolveTyre();
  void Finish(float dt);
  /// Internal: drops the link to the world.
  void Detach();

 private:
  struct Mount;
  struct Ground;
  /// The body the wheel pushes, found again when it joined later or changed; false if none.
  bool FindBody(PhysicsCore& core);
  Mount MountOnBody(const btRigidBody& rb);
  /// Suspension: pushes the body (and a body underneath) and returns the force, N.
  float Suspend(const Ground& ground, const Mount& mount, float compression, float dt);
  /// Spin before the tyre acts: motor, bearing damping, brake.
  void StartSpin(float dt);
  /// The tyre's frame and coefficients for SolveTyre.
  void SetUpTyre(const Ground& ground, const Mount& mount, float force, float dt);
  void Airborne(float dt);

  WheelSettings settings_;
  PhysicsCore* core_ = nullptr;
  Rigidbody* body_ = nullptr;
  float motorTorque_ = 0.0f;
  float brakeTorque_ = 0.0f;
  float steerAngle_ = 0.0f;
  float omega_ = 0.0f;
  float spin_ = 0.0f;  // accumulated spin angle, radians
  float compression_ = 0.0f;
  bool grounded_ = false;
  bool warned_ = false;
  WheelHit hit_;
  std::unique_ptr<WheelState> contact_;  // what the tyre iterations need, set by Prepare
  Vec3 centerWorld_{0.0f};
  Quat steerRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace sr
