#pragma once
// Pauses the level as the pause control does when the app loses the player: its window loses
// focus or it goes to the background. A call, a notification or a switch to another window
// then never costs clock time, coins or the vehicle; the player comes back to the pause panel
// and resumes when ready.
//
// It pauses whenever a level is in play (the countdown included) and not paused, won or over.
// A HUD that was hidden when the focus went (the countdown, the explosion view) stays hidden
// after resuming: the start signal or the result shows what comes next.
//
// A full-screen ad or video takes the focus too (the ad services). While one covers the game
// the level is held in the same way but without the pause panel (it would ask for another
// ad), and it goes on by itself when the last ad closes. The cover is looked at every frame,
// so an ad that came up in the scene before (a result control's placement, then a reload)
// holds the new level from its first frame.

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
  /// The level is held for an ad.
  bool HeldForAd() const { return heldForAd_; }

 private:
  static bool AdCovers();

  // Paused during the countdown: the resume must not bring the HUD before the start signal.
  bool hideHudOnResume_ = false;
  bool heldForAd_ = false;
  bool hudWasShown_ = false;
};

}  // namespace sr
