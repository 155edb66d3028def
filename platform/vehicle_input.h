#pragma once
// What a driver asks of a car: the one plain struct between every controller and the vehicle
// physics component. The player's controller (the on-screen pedals and steering reach it
// through the chase camera), the chase camera's hand brake and nitro, the AI controller, the
// autopilot and the splash vehicle write it; VehiclePhysics reads it every physics step.
// Each writer sets only the controls it works and leaves the others as they are, so a
// value holds until someone changes it (a pedal stays down until it is let go).

namespace sr {

struct VehicleInput {
  /// Steering, −1 (full left) .. 1 (full right); values outside are clamped when used.
  float steer = 0.0f;
  /// Throttle, 0 .. 1 (AI drivers and the splash vehicle).
  float throttle = 0.0f;
  /// The accelerator pedal, 0 .. 1; the car drives with the larger of it and `throttle`.
  float forwardAcceleration = 0.0f;
  /// The brake/reverse pedal, 0 .. 1: brakes while the car rolls forwards, reverses from a
  /// stop.
  float backwardAcceleration = 0.0f;
  /// The hand brake: locks the rear wheels and loosens their sideways grip, so the tail
  /// slides (drifts).
  bool handBrake = false;
  /// Boost: pushes the car on while the boost gauge holds; the gauge drains meanwhile and
  /// refills otherwise.
  bool boost = false;
};

}  // namespace sr
