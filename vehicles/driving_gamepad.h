#pragma once
// A gamepad drives the same operations as the on-screen controls: the left stick steers, the
// right and left triggers are the accelerator and the brake/reverse pedal, B holds the hand
// brake, A fires nitro, Y rights the car, X steps the camera view and Start pauses (and
// resumes). Each analog value is passed on only when it changes, so an idle pad never fights
// the touch controls or the keys; a pad that goes away lets go of what it held.

#include "engine/core/behaviour.h"

namespace sr {

class DrivingControls;

class DrivingGamepad : public Behaviour {
 public:
  /// Receives the controls (scene).
  DrivingControls* controls = nullptr;
  /// Stick and trigger travel ignored around rest, 0..1; the rest of the travel is rescaled
  /// to the full range.
  float deadZone = 0.15f;

  void Update() override;
  /// Lets go of pedals, steering and hand brake the pad was holding.
  void OnDisable() override;

 private:
  float Shape(float v) const;
  void Release();
  void TogglePause();

  float steer_ = 0.0f;
  float accel_ = 0.0f;
  float brake_ = 0.0f;
  bool handBrake_ = false;
};

}  // namespace sr
