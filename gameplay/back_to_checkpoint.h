#pragma once
// The player's "back to the last checkpoint" control: the HUD's back button and the Backspace
// key put the player's car back where TrackRespawn would, at most once every kCooldown
// seconds, and only while the level runs: not during the start lights, not while paused, not
// once it is decided.

#include "engine/core/behaviour.h"

namespace sr {

class Object;

class BackToCheckpoint : public Behaviour {
 public:
  /// Seconds of game time between two uses.
  static constexpr float kCooldown = 1.0f;

  /// Shown from the start signal on (the in-play HUD); until then the control does nothing
  /// (scene; null: the level manager's gameplayPanel).
  Object* runningWhenActive = nullptr;

  /// The button's handler: true when the car was put back.
  bool Ask();
  /// Backspace.
  void Update() override;

 private:
  double last_ = -1e9;
};

}  // namespace sr
