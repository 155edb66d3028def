#pragma once
// Keyboard-driven vehicle without the vehicle physics: W accelerates, S brakes, A and D slide
// the vehicle sideways and lean its body. Moves its own node directly, spins the four wheel
// nodes and re-centres the body after a turn. Speed changes are per frame, not per second.

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/routine.h"

namespace sr {

class Object;

class CarMovement : public Behaviour {
 public:
  /// Top speed in units per second: accelerating stops once MySpeed exceeds it.
  float Speed = 0.0f;
  /// Current forward speed in units per second; negative drives backwards.
  float MySpeed = 0.0f;
  /// Speed added per frame while accelerating.
  float AccelarationThrust = 0.0f;
  /// The four wheel nodes (indices 0 to 3; null entries are skipped).
  std::vector<Object*> Wheels;
  /// The visual body that leans into turns (may be null).
  Object* Body = nullptr;
  /// Set by accelerating, cleared when a smooth stop completes; turning works only while set.
  bool IsDriving = false;
  /// The running smooth stop, if any (invalid until the first release of W).
  RoutineHandle temp;
  /// Body's local yaw in degrees up to which a right turn keeps leaning.
  float SteerLimitRight = 0.0f;

  /// Adds AccelarationThrust to MySpeed while it has not passed Speed, and sets IsDriving.
  void Accelrate();
  /// Takes 1 off MySpeed while it is not negative (so braking can end at -1).
  void Brake();
  /// One frame of a right turn: slides right and leans the body up to SteerLimitRight.
  void TurnRight();
  /// One frame of a left turn: slides left and leans the body, 15 degrees per key press.
  void TurnLeft();
  /// Runs MySpeed down by 1 a frame to 0, then clears IsDriving.
  Routine SmoothStop();
  /// Brings the body's yaw back to 0 over twenty frames, the shorter way round.
  Routine Idle();

  void Update() override;

 private:
  static constexpr int kLeftLeanSteps = 15;
  static constexpr int kIdleFrames = 20;
  static constexpr float kAngleNoise = 1e-3f;  // degrees

  int TempCount = 0;
};

}  // namespace sr
