#pragma once
// The hurdle spin of the player's and the AI drivers' controllers, as a part each controller
// holds: with the pedals dead and the body kinematic, the vehicle slides in 30 steps towards
// a point 10 m ahead and 10 m to the side (at most 0.7 m a step) while its visual body (the
// first child) turns a full circle in steps of 12 degrees. The spin point is the controller's
// `hitMovePos` child, detached during the spin so it stays put in the world. The owner's
// `isInTrigger` is restored at the end, and a spin cut short (the vehicle deactivated) is
// undone by Abort() so the vehicle never comes back kinematic with dead pedals.

#include "engine/core/routine.h"

namespace sr {

class Object;
class Rigidbody;
class Transform;

class HurdleSpin {
 public:
  static constexpr int kSteps = 30;
  static constexpr float kStepDegrees = 12.0f;
  static constexpr float kStepDistance = 0.7f;
  /// Local position of the spin point: (-side, 0, ahead) turning right, (side, 0, ahead) left.
  static constexpr float kSide = 10.0f;
  static constexpr float kAhead = 10.0f;

  /// What a spin moves and sets. The flags point into the controller that owns both this part
  /// and the routine, so they live as long as the routine can run.
  struct Parts {
    Object* vehicle = nullptr;
    /// Null: the vehicle turns on the spot.
    Object* hitMovePos = nullptr;
    /// Null: nothing is made kinematic.
    Rigidbody* body = nullptr;
    bool* isInCollisionState = nullptr;
    bool* isInTrigger = nullptr;
  };

  /// The spin turning right (`right`, +12 degrees a step) or left; each step waits
  /// `stepSeconds` of scaled time, or one frame when `stepSeconds` is 0 or less. Does nothing
  /// while a spin is already running.
  Routine Run(Parts parts, bool right, float stepSeconds);
  /// Ends a spin that was cut short; nothing when none is running.
  void Abort();
  bool Running() const { return running_; }

 private:
  void End();

  Parts parts_;
  bool running_ = false;
  bool wasInTrigger_ = false;
};

}  // namespace sr
