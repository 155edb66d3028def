/*
 * Covers helpers that sit beside the level manager: the timed jump out of the start-up scene, the
 * panel switcher and the check that lists what a gameplay scene lacks. The tests share
 * LevelPlayTest, whose constructor registers scenes 0 to 2, so a test loads one of them or adds
 * its own objects to the active scene. A scene change asked for by a button is expected to land
 * after a frame has run, so the scene index is read after that.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/log.h"
#include "gameplay/game_manager.h"
#include "gameplay/game_play_test.h"
#include "gameplay/gameplay_scene_check.h"
#include "tests/gameplay/levelplay_fixture.h"

namespace sr {
namespace {

TEST_F(LevelPlayTest, TheStartUpSceneLeavesForTheMenuAfterItsTime) {
  // The fixture gives this scene's switch a time of 2, so 1.9 s stays short of it and 1.9 + 0.2 =
  // 2.1 s is past it.
  engine.Scenes().LoadSceneNow(0);
  Run(1.9f);
  EXPECT_EQ(SceneIndex(), 0);
  Run(0.2f);
  EXPECT_EQ(SceneIndex(), 1);
}

TEST_F(LevelPlayTest, ThePanelSwitcherShowsOnePanelInsteadOfThePlayPanel) {
  Scene& scene = engine.Scenes().Active();
  GamePlayTest& t = scene.CreateObject("PanelTest").AddComponent<GamePlayTest>();
  Object& pause = scene.CreateObject("Pause");
  Object& over = scene.CreateObject("Over");
  Object& success = scene.CreateObject("Success");
  Object& on = scene.CreateObject("On");
  for (Object* o : {&pause, &over, &success}) o->SetActive(false);
  t.pasuePannel = &pause;
  t.gameOverPannel = &over;
  t.gameSuccessPannel = &success;
  t.gameOn = &on;

  struct Case {
    void (GamePlayTest::*button)();
    Object* shown;
  };
  // There is no btnBack between the cases, so from the second one on a button is pressed with an
  // earlier panel already shown.
  for (const Case& c :
       {Case{&GamePlayTest::btnPause, &pause}, Case{&GamePlayTest::btnGameOver, &over},
        Case{&GamePlayTest::btnGameSuccess, &success}}) {
    (t.*c.button)();
    EXPECT_TRUE(c.shown->ActiveSelf());
    EXPECT_FALSE(on.ActiveSelf());
  }
  t.btnBack();
  EXPECT_TRUE(on.ActiveSelf());
  EXPECT_FALSE(pause.ActiveSelf() || over.ActiveSelf() || success.ActiveSelf());

  t.btnGameOver();
  t.btnBackMainMenu();
  EXPECT_FALSE(over.ActiveSelf());
  engine.RunFrames(1);
  EXPECT_EQ(SceneIndex(), 1);
}

TEST_F(LevelPlayTest, TheSceneCheckPassesTheFixtureAndNamesWhatIsMissing) {
  LoadLevel();
  EXPECT_TRUE(GameplaySceneCheck::Missing(*s.gm, 25, 2).empty());

  // Three gaps are made here; a fourth comes from asking for 3 vehicles when the list holds 2. The
  // list is compared in order.
  s.gm->missionCompletePanel = nullptr;
  s.gm->levels.pop_back();
  s.gm->vehicles[1] = nullptr;
  Log::Capture log;
  EXPECT_FALSE(GameplaySceneCheck::Check(*s.gm, 25, 3));
  const std::vector<std::string> want = {"levels has 26 of 27 entries",
                                         "vehicles has 2 of 3 entries", "vehicles[1] is not set",
                                         "missionCompletePanel is not set"};
  std::vector<std::string> got = GameplaySceneCheck::Missing(*s.gm, 25, 3);
  EXPECT_EQ(got, want);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "GameManager: missionCompletePanel is not set"));
}

}  // namespace
}  // namespace sr
