#pragma once
// The bike kit's bike: a Rigidbody on two WheelColliders (the front one steers, the rear one
// drives) and a balance that keeps it upright, leaning into turns with speed. The game reads
// its speed and gear. When created it takes the Rigidbody on its object (adding one) and the
// WheelColliders below it, front first, or makes two at the tuning's positions.

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/physics/wheel_collider.h"

namespace sr {

class Rigidbody;

struct BikeTuning {
  /// Bike and rider, kg.
  float mass = 180.0f;
  Vec3 centerOfMass{0.0f, -0.15f, 0.0f};
  /// Suspension tops in the bike's local frame.
  Vec3 frontWheel{0.0f, 0.0f, 0.7f};
  Vec3 rearWheel{0.0f, 0.0f, -0.7f};
  WheelSettings wheel = DefaultWheel();
  /// Drive torque on the rear wheel at full throttle, N m.
  float driveTorque = 450.0f;
  /// km/h.
  float topSpeed = 110.0f;
  float reverseSpeed = 12.0f;
  /// Brake torque per wheel at full lever, N m.
  float brakeTorque = 900.0f;
  /// Steering lock at standstill and at top speed, degrees.
  float maxSteerAngle = 30.0f;
  float highSpeedSteerAngle = 6.0f;
  /// Lean into a full turn at speed, degrees; how hard and how damped the balance holds it.
  float maxLean = 30.0f;
  float balanceStiffness = 60.0f;  // 1/s²
  float balanceDamping = 12.0f;    // 1/s
  /// Speeds (km/h) from which gears 2, 3, ... are in.
  std::vector<float> gearSpeeds{22.0f, 40.0f, 60.0f, 80.0f, 100.0f};

  static WheelSettings DefaultWheel();
};

class BikePhysics : public Behaviour {
 public:
  BikePhysics() = default;
  explicit BikePhysics(const BikeTuning& t) : tuning(t) {}

  /// −1 (left) .. 1 (right).
  float steerInput = 0.0f;
  /// Throttle 0..1.
  float throttleInput = 0.0f;
  /// Brake lever 0..1: brakes while rolling forwards, backs up slowly from a stop.
  float brakeInput = 0.0f;
  BikeTuning tuning;

  /// Speed, km/h, 0 and up (backwards too).
  float Speed() const { return speed_; }
  /// The gear in use: 1.. forwards; 0 neutral (standing), −1 reverse.
  int CurrentGear() const { return gear_; }
  /// Lean to the right, degrees (negative: to the left).
  float Lean() const { return lean_; }
  Rigidbody& Body() const { return *body_; }
  WheelCollider* FrontWheel() const { return front_.Get(); }
  WheelCollider* RearWheel() const { return rear_.Get(); }

  void OnCreate() override;
  void OnDisable() override;
  void FixedUpdate() override;

 private:
  void Balance(float dt);

  Ref<Rigidbody> body_;
  Ref<WheelCollider> front_;
  Ref<WheelCollider> rear_;
  float speed_ = 0.0f;
  float lean_ = 0.0f;
  float steerAngle_ = 0.0f;
  int gear_ = 0;
};

}  // namespace sr
