#pragma once
// The vehicle physics component on every drivable car: the game writes its input (steering,
// throttle, the pedals, hand brake, boost: a VehicleInput) and reads its speed, boost gauge and
// settings; the component drives the car through its Rigidbody and four WheelColliders every
// physics step. Parts: an engine with an automatic gearbox (VehicleGearbox), brakes and hand
// brake, steering that eases with speed, an anti-roll bar per axle, downforce and air drag,
// and a little air control. It never rights an overturned car (that is the game's own).
//
// Traction control and anti-lock brakes keep each wheel's drive and braking within what its
// tyre can take (the hand brake still locks the rear wheels). Off-road ground (GroundSurface)
// takes grip and holds the car back.
//
// Build: put it on the car object with a collider for the body and set `tuning` and
// `carSettings` before the object is built. When it is created it takes the Rigidbody on its
// object (adding one if there is none) and the WheelColliders below it in order front left,
// front right, rear left, rear right; when there are none it makes four at
// tuning.wheelPositions.

#include <array>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "platform/ground_surface.h"
#include "platform/vehicle_gearbox.h"
#include "platform/vehicle_input.h"
#include "platform/vehicle_settings.h"

namespace sr {

class Rigidbody;
class WheelCollider;

class VehiclePhysics : public Behaviour {
 public:
  VehiclePhysics() = default;
  explicit VehiclePhysics(const VehicleTuning& t) : tuning(t) {}

  /// What the driver asks of the car: steering, throttle, pedals, hand brake and boost.
  VehicleInput input;
  CarSettings carSettings;
  VehicleTuning tuning;

  /// Speed of the car, km/h, 0 and up.
  float Speed() const { return speed_; }
  /// Speed along the car's forward axis, km/h (negative backwards).
  float ForwardSpeed() const { return forwardSpeed_; }
  /// Boost gauge 0..100.
  float BoostGauge() const { return boostGauge_; }
  void SetBoostGauge(float value);
  /// −1 reverse, 0 neutral, 1.. forward gears.
  int Gear() const { return gearbox_.Gear(); }
  float EngineRpm() const { return gearbox_.Rpm(); }
  /// Wheels on the ground now.
  int GroundedWheels() const;
  /// The car's physics body (valid once the component has been created).
  Rigidbody& Body() const { return *body_; }
  Rigidbody* BodyOrNull() const { return body_.Get(); }
  /// Wheel 0 front left, 1 front right, 2 rear left, 3 rear right (null before creation).
  WheelCollider* Wheel(int index) const;
  /// True during the spin routine.
  bool Spinning() const { return spinning_; }
  /// What the ground under wheel `index` does (GroundSurface; road where there is none), as
  /// of the last physics step.
  const SurfaceSettings& Ground(int index) const { return ground_[size_t(index & 3)]; }
  /// On the ground and off the road: every wheel that touches the ground touches off-road
  /// ground.
  bool OffRoad() const;

  /// The spin routine that takes the car out of a hurdle: the body turns kinematic, the car
  /// turns a full 360 degrees to the right (`turnRight`) or left in 30 steps of 12 degrees,
  /// one each physics step, while it slides towards local (−10, 0, 10) when turning right or
  /// (10, 0, 10) when turning left, at most 0.7 m a step; then the body is dynamic again, at
  /// rest. Start it as a routine of any behaviour (the hurdle's marker); it ends early,
  /// leaving the car dynamic, if the car goes away.
  Routine Spin(bool turnRight);

  void OnCreate() override;
  void OnDisable() override;
  void FixedUpdate() override;

 private:
  // What the pedals ask of the car this step.
  struct Pedals {
    float steer = 0.0f;  // -1..1
    float drive = 0.0f;  // 0..1, faded out near the speed limit
    float brake = 0.0f;  // 0..1
    bool reverse = false;
  };
  // Which wheels the engine drives and the torque each gets, N m.
  struct Drivetrain {
    std::array<bool, 4> driven{};
    float perWheel = 0.0f;
  };

  static Routine SpinSteps(Ref<VehiclePhysics> self, bool turnRight);
  void EndSpin();
  /// Reads the ground under each wheel and sets the tyres' grip for it.
  void ReadGround();
  /// Rolling resistance and drag of the ground under the wheels.
  void ResistGround(float dt);
  /// One physics step: pedals, drivetrain, steering, each wheel's drive and brakes, then the
  /// forces on the body.
  void Drive(float dt);
  Pedals ReadPedals(float forwardSpeed) const;
  Drivetrain StepDrivetrain(const Pedals& pedals, float dt);
  void Steer(float steer, float kmh, float dt);
  void DriveWheel(int index, const Pedals& pedals, const Drivetrain& train);
  /// Traction control: `motor` within what the wheel's tyre can put down.
  static float TractionLimit(const WheelCollider& wheel, float motor);
  /// Anti-lock: `brake` within what the wheel's tyre grips.
  static float AntiLock(const WheelCollider& wheel, float brake);
  void AntiRoll(int left, int right);
  /// Downforce and air drag.
  void Aero(Vec3 velocity, Vec3 up, int grounded);
  void Boost(Vec3 forward, int grounded, float dt);
  void AirControl(Vec3 up, float steer, float dt);

  Ref<Rigidbody> body_;
  std::array<Ref<WheelCollider>, 4> wheels_{};
  std::array<SurfaceSettings, 4> ground_{};
  VehicleGearbox gearbox_;
  float speed_ = 0.0f;
  float forwardSpeed_ = 0.0f;
  float boostGauge_ = 100.0f;
  float steerAngle_ = 0.0f;
  bool spinning_ = false;
  double spinStamp_ = 0.0;
};

}  // namespace sr
