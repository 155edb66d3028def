#pragma once
// Plain data of a car of the vehicle physics kit: the settings the game reads and writes while
// it drives (CarSettings) and the physical tuning the car is built from (VehicleTuning).
// Speeds in km/h, power in kW, torques in N m, lengths in metres, angles in degrees.

#include <array>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/physics/wheel_collider.h"

namespace sr {

struct CarSettings {
  /// The speed the engine drives the car up to, km/h (forward).
  float forwardSpeedLimit = 180.0f;
  /// Peak engine power, kW; the game's nitro adds 50 for as long as it lasts.
  float enginePower = 200.0f;
  /// Alternative camera viewpoints the car carries (the game steps through them).
  std::vector<ObjectRef> cameraViews;
  /// Objects with the boost particle effects the game starts and stops with a boost.
  std::vector<ObjectRef> boostParticles;
};

/// Engine and automatic gearbox.
struct GearboxTuning {
  float idleRpm = 1000.0f;
  /// Rev limit: no torque above it.
  float maxRpm = 7000.0f;
  /// Below this the engine gives its peak torque, above it its full power.
  float torqueKneeRpm = 4000.0f;
  std::vector<float> gears{3.4f, 2.3f, 1.7f, 1.3f, 1.05f, 0.85f};
  float reverseGear = 3.2f;
  float finalDrive = 3.9f;
  /// Share of the engine's torque that reaches the wheels.
  float efficiency = 0.9f;
  float upshiftRpm = 6300.0f;
  float downshiftRpm = 3200.0f;
  /// Seconds without drive while changing gear.
  float shiftTime = 0.1f;
};

enum class DriveWheels { All, Front, Rear };

struct VehicleTuning {
  float mass = 1200.0f;
  /// Centre of mass in the car's local frame, m: low keeps it on its wheels.
  Vec3 centerOfMass{0.0f, -0.3f, 0.05f};
  /// Suspension tops in the car's local frame: front left, front right, rear left, rear right.
  std::array<Vec3, 4> wheelPositions{Vec3{-0.8f, 0.0f, 1.35f}, Vec3{0.8f, 0.0f, 1.35f},
                                     Vec3{-0.8f, 0.0f, -1.3f}, Vec3{0.8f, 0.0f, -1.3f}};
  WheelSettings wheel = DefaultWheel();
  DriveWheels drive = DriveWheels::All;
  GearboxTuning gearbox;
  /// Top speed backwards, km/h.
  float reverseSpeedLimit = 35.0f;
  /// Brake torque per wheel at full pedal.
  float brakeTorque = 3000.0f;
  /// Engine braking: torque on each driven wheel while the car rolls with no drive.
  float engineBraking = 100.0f;
  /// Hand brake: torque on each rear wheel, and the rear tyres' sideways grip meanwhile
  /// (a share of their normal grip) so the tail slides out.
  float handBrakeTorque = 6000.0f;
  float handBrakeGrip = 0.45f;
  /// Steering lock at standstill and at the forward speed limit; the lock eases in between.
  float maxSteerAngle = 35.0f;
  float highSpeedSteerAngle = 8.0f;
  /// How fast the wheels turn towards the requested angle, degrees per second.
  float steerSpeed = 200.0f;
  /// Anti-roll bar per axle: N per unit of left-right compression difference (0..1).
  float antiRoll = 6000.0f;
  /// Downforce and air drag, N per (m/s)².
  float downforce = 1.0f;
  float airDrag = 0.35f;
  /// In the air: yaw acceleration per full steer, rad/s², and how fast spin dies away, 1/s.
  /// Small on purpose: a jump goes where the car was aimed.
  float airControl = 1.5f;
  float airAngularDamping = 0.3f;
  /// Boost: extra push while the flag is set and the gauge holds, N; the gauge drains and
  /// refills, units (of 100) per second.
  float boostForce = 3500.0f;
  float boostDrain = 12.5f;
  float boostRefill = 5.0f;

  static WheelSettings DefaultWheel();
};

}  // namespace sr
