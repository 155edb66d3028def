/*
 * Each frame this decides whether the running level must stand still, looking at a covering ad
 * first and the focus second. An ad holds the level through Suspend() and Unsuspend(); a lost
 * focus goes through Pause(), which the player ends. The HUD's state is noted before either call
 * hides it, so it can come back as it was.
 */
#include "gameplay/focus_pause.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "gameplay/game_manager.h"
#include "platform/ad_services.h"

namespace sr {

namespace {

bool Shown(const Object* o) {
  return o && o->ActiveSelf();
}

}  // namespace

bool GameplayFocusPause::InPlay(const GameManager& gm) {
  return !gm.isGameOver && !gm.win && !Shown(gm.pausePanel);
}

bool GameplayFocusPause::AdCovers() {
  const AdServices* ads = AdServices::Current();
  return ads && ads->Covering();
}

void GameplayFocusPause::Update() {
  GameManager* gm = gameManager ? gameManager : GameManager::instance;
  if (!gm) return;
  if (AdCovers()) {
    // A level already paused is left alone; otherwise Unsuspend() would start time again behind
    // the pause panel.
    if (!heldForAd_ && InPlay(*gm)) {
      heldForAd_ = true;
      hudWasShown_ = Shown(gm->gameplayPanel);
      Log::Info("Gameplay held: a full-screen ad covers the game");
      gm->Suspend();
    }
    return;
  }
  if (heldForAd_) {
    heldForAd_ = false;
    Log::Info("Gameplay goes on: the ad has closed");
    gm->Unsuspend(hudWasShown_);
    return;
  }
  if (hideHudOnResume_ && !Shown(gm->pausePanel)) {
    hideHudOnResume_ = false;
    // Resume() shows the HUD; it was hidden for the countdown (the start signal shows it) or
    // the explosion view (the failed panel follows).
    if (gm->gameplayPanel) gm->gameplayPanel->SetActive(false);
  }
  if (!GetEngine().GetInput().FocusLost() || !InPlay(*gm)) return;
  hideHudOnResume_ = !Shown(gm->gameplayPanel);
  Log::Info("Gameplay paused: the app lost focus");
  gm->Pause();
}

}  // namespace sr
