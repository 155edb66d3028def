#pragma once
// The pedals on a keyboard, for desktop players (the vehicle controller already steers with the
// arrows and A/D): Up or W is the accelerator, Down or S the brake/reverse pedal, Space the
// hand brake, Left Shift the boost (held) and N the nitro, all through DrivingControls like
// the on-screen controls. Only
// key edges act, so an idle keyboard never fights the touch pedals.

#include "engine/core/behaviour.h"

namespace sr {

class DrivingControls;

class GameplayKeyboardPedals : public Behaviour {
 public:
  /// Receives the pedals (scene).
  DrivingControls* controls = nullptr;

  void Update() override;
  /// Lets go of whatever the keys held, so a hidden or paused car never keeps driving.
  void OnDisable() override;

 private:
  bool accel_ = false;
  bool brake_ = false;
  bool handBrake_ = false;
  bool boost_ = false;
};

}  // namespace sr
