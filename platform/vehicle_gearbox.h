#pragma once
// A car's engine and automatic gearbox: from the driven wheels' spin and the throttle to the
// drive torque at the wheels. The engine gives its peak torque up to the knee and its full
// power above it, and nothing past the rev limit; the gearbox changes up and down by engine
// speed, with no drive for a moment during each change.

#include "platform/vehicle_settings.h"

namespace sr {

class VehicleGearbox {
 public:
  /// One physics step of `dt` s. `wheelSpin` is the driven wheels' mean spin (rad/s, positive
  /// forwards), `throttle` 0..1, `reverse` selects the reverse gear, `powerKw` the engine's
  /// power now. Returns the total drive torque at the wheels, N m (negative in reverse).
  float Step(const GearboxTuning& tuning, float wheelSpin, float throttle, bool reverse,
             float powerKw, float dt);

  /// −1 reverse, 0 neutral (standing with no throttle), 1.. the forward gears.
  int Gear() const;
  /// Engine speed, rpm.
  float Rpm() const { return rpm_; }
  /// Engine torque the engine gives at `rpm` with `powerKw`, N m.
  static float EngineTorque(const GearboxTuning& tuning, float rpm, float powerKw);

 private:
  int gear_ = 1;  // forward gear in use, 1..n
  bool reverse_ = false;
  bool neutral_ = true;
  float rpm_ = 0.0f;
  float shiftTimer_ = 0.0f;
  float settle_ = 0.0f;
};

}  // namespace sr
