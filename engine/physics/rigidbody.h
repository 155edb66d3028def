#pragma once
// A body that moves under physics: mass, drag, gravity, forces, kinematic mode. Its shape is
// made of the colliders on its object and on descendants whose nearest body it is. While the
// body is in the world, Bullet owns its pose: after each physics step the pose is written back
// to the object's transform; setting the transform by hand teleports the body (a kinematic one
// too). MovePosition/MoveRotation move a kinematic body smoothly over the next step, so it
// pushes what it meets.
//
// Units: kilograms, metres, seconds, radians per second for angular velocity. Drag is in
// 1/s: a body with drag d and no other force keeps exp(-d t) of its speed after t seconds.

#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace sr {

struct BodyState;

/// How AddForce/AddTorque interpret their vector.
enum class ForceMode {
  Force,           // newtons (N m for torque), spread over the next physics step
  Acceleration,    // m/s² (rad/s²), spread over the next step, mass ignored
  Impulse,         // N s (N m s), applied at once
  VelocityChange,  // m/s (rad/s), applied at once, mass ignored
};

class Rigidbody : public Component {
 public:
  Rigidbody();
  ~Rigidbody() override;

  /// Mass in kg (default 1, at least 1e-4).
  float Mass() const;
  void SetMass(float kg);
  /// Linear drag in 1/s (default 0).
  float Drag() const;
  void SetDrag(float perSecond);
  /// Angular drag in 1/s (default 0.05).
  float AngularDrag() const;
  void SetAngularDrag(float perSecond);
  /// A kinematic body is moved only by its transform or MovePosition; forces do nothing and
  /// contacts do not push it. Switching keeps the pose and clears the velocities.
  bool IsKinematic() const;
  void SetKinematic(bool kinematic);
  /// Whether world gravity acts on the body (default true).
  bool UseGravity() const;
  void SetUseGravity(bool use);
  /// Centre of mass in the object's local frame, metres (unscaled). Computed from the
  /// colliders' volumes until set.
  Vec3 CenterOfMass() const;
  void SetCenterOfMass(Vec3 local);
  /// Forgets a centre of mass set by hand: it follows the colliders again.
  void ResetCenterOfMass();
  /// Sweeps the body between steps so fast motion does not pass through thin ground.
  bool ContinuousCollision() const;
  void SetContinuousCollision(bool on);
  /// Writes poses between physics steps into the transform each frame, blended between the
  /// last two steps, so the body moves smoothly at any frame rate (default off).
  bool Interpolate() const;
  void SetInterpolate(bool on);
  /// Below these speeds (m/s, rad/s) for 2 s the body falls asleep (defaults 0.8 and 1.0).
  void SetSleepThresholds(float linear, float angular);

  /// World velocity of the centre of mass, m/s.
  Vec3 Velocity() const;
  void SetVelocity(Vec3 velocity);
  /// World angular velocity, rad/s.
  Vec3 AngularVelocity() const;
  void SetAngularVelocity(Vec3 radPerSecond);
  /// Velocity of the body at a world point, m/s.
  Vec3 PointVelocity(Vec3 worldPoint) const;

  /// World position and rotation of the body's object as physics last computed them (the
  /// transform may show a smoothed pose).
  Vec3 Position() const;
  Quat Rotation() const;
  /// Teleports the body (and its transform) at once.
  void SetPosition(Vec3 position);
  void SetRotation(Quat rotation);
  /// Kinematic: moves there during the next step, with the velocity that takes (it pushes).
  /// Dynamic: teleports, like SetPosition/SetRotation.
  void MovePosition(Vec3 position);
  void MoveRotation(Quat rotation);

  /// Adds a force at the centre of mass (world space).
  void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
  /// Adds a force given in the body's local axes.
  void AddRelativeForce(Vec3 force, ForceMode mode = ForceMode::Force);
  /// Adds a force at a world point: it also turns the body.
  void AddForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);
  /// Adds a torque in world axes.
  void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
  /// Adds a torque in the body's local axes.
  void AddRelativeTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
  /// A blast at `center`: force `power` × (1 − distance / radius) along the line from the
  /// blast (lowered by `upwardsModifier` metres, which lifts the body) to the centre of mass;
  /// nothing beyond `radius` (radius 0: no falloff).
  void AddExplosionForce(float power, Vec3 center, float radius, float upwardsModifier = 0.0f,
                         ForceMode mode = ForceMode::Force);

  bool IsSleeping() const;
  void WakeUp();
  void Sleep();
  /// In the physics world (live and the engine has a PhysicsWorld).
  bool InWorld() const;

  /// Joins the engine's PhysicsWorld (an error line, once, when it has none).
  void OnEnable() override;
  /// Leaves the world.
  void OnDisable() override;

  /// Internal to engine/physics.
  BodyState& State() const { return *state_; }

 private:
  std::unique_ptr<BodyState> state_;
};

}  // namespace sr
