#include "gameplay/focus_pause.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "gameplay/game_manager.h"

namespace sr {

namespace {

bool Shown(const Object* o) {
  return o && o->ActiveSelf();
}

}  // namespace

bool GameplayFocusPause::InPlay(const GameManager& gm) {
  return !gm.isGameOver && !gm.win && !Shown(gm.pausePanel);
}

void GameplayFocusPause::Update() {
  GameManager* gm = gameManager ? gameManager : GameManager::instance;
  if (!gm) return;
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
