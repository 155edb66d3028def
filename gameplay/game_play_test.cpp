/*
 * Swaps the in-play panel for one other panel and back. Every switch goes through one helper that
 * skips unset references, so a scene with only some panels wired still works.
 */
#include "gameplay/game_play_test.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"

namespace sr {

namespace {

void SetActive(Object* o, bool active) {
  if (o) o->SetActive(active);
}

}  // namespace

// Hides only the in-play panel; another panel that is already open stays open until HidePanels()
// runs.
void GamePlayTest::ShowInstead(Object* panel) {
  SetActive(panel, true);
  SetActive(gameOn, false);
}

void GamePlayTest::HidePanels() {
  SetActive(pasuePannel, false);
  SetActive(gameOverPannel, false);
  SetActive(gameSuccessPannel, false);
}

void GamePlayTest::btnPause() {
  ShowInstead(pasuePannel);
}

void GamePlayTest::btnGameOver() {
  ShowInstead(gameOverPannel);
}

void GamePlayTest::btnGameSuccess() {
  ShowInstead(gameSuccessPannel);
}

void GamePlayTest::btnBack() {
  HidePanels();
  SetActive(gameOn, true);
}

void GamePlayTest::btnBackMainMenu() {
  HidePanels();
  GetEngine().Scenes().LoadScene(kMenuScene);
}

}  // namespace sr
