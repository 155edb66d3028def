#pragma once
// Pauses the level as the pause control does when the app loses the player: its window loses
// focus or it goes to the background. A call, a notification or a switch to another window
// then never costs clock time, coins or the vehicle; the player comes back to the pause panel
// and resumes when ready.
//
// It pauses whenever a level is in play (the countdown included) and not paused, won or over.
// A HUD that was hidden when the focus went (the countdown, the explosion view) stays hidden
// after resuming: the start signal or the result shows what comes next.

#include "engine/core/behaviour.h"

namespace sr {

class GameManager;

class GameplayFocusPause : public Behaviour {
 public:
  /// The level manager to pause; the running one (GameManager::instance) when null.
  GameManager* gameManager = nullptr;

  /// A level that a focus loss would pause now: set up, not paused, not won, no result.
  static bool InPlay(const GameManager& gm);

  void Update() override;

 private:
  // Paused during the countdown: the resume must not bring the HUD before the start signal.
  bool hideHudOnResume_ = false;
};

}  // namespace sr
