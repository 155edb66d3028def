// The gameplay scene's developer tools (only with the developer setting): the frame-rate
// overlay and a strip of buttons along the bottom left that switch the gameplay panels for
// trying them out (GamePlayTest).
//
//   Canvas/Fps                  FSPDisplay (on the canvas)
//   Canvas/PanelTest            GamePlayTest: Pause, Over, Success, Back, Menu

#include <functional>
#include <string>

#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_style.h"
#include "gameplay/game_manager.h"
#include "gameplay/game_play_test.h"
#include "menus/fsp_display.h"
#include "scenes/gameplay/scene_parts.h"

namespace sr {

void BuildGameplayDeveloperTools(GameplaySceneParts& p) {
  Object& canvas = *p.canvas;
  canvas.AddComponent<FSPDisplay>();
  Object& strip = MakeGroup(canvas, "PanelTest", Layout::At(kMiddleLeft, {140, 380}, {12, 0}));
  GamePlayTest& test = strip.AddComponent<GamePlayTest>();
  test.pasuePannel = p.gm.pausePanel;
  test.gameOverPannel = p.gm.missionFailPanel;
  test.gameSuccessPannel = p.gm.missionCompletePanel;
  test.gameOn = p.hud;
  GamePlayTest* t = &test;
  const std::pair<const char*, void (GamePlayTest::*)()> buttons[] = {
      {"Pause", &GamePlayTest::btnPause},         {"Over", &GamePlayTest::btnGameOver},
      {"Success", &GamePlayTest::btnGameSuccess}, {"Back", &GamePlayTest::btnBack},
      {"Menu", &GamePlayTest::btnBackMainMenu},
  };
  float y = 0.0f;
  for (const auto& [name, op] : buttons) {
    MakeButton(strip, name, name, Layout::At(kTopLeft, {140, 64}, {0, y}), UiPalette::kNeutral,
               UiFont::kSmall)
        .onClick.AddListener([t, op = op] { (t->*op)(); });
    y -= 76.0f;
  }
}

}  // namespace sr
