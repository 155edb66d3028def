// The gameplay scene drawn through the GL renderer on SDL's offscreen driver at a 16:9 screen,
// a 19.5:9 phone and a 4:3 tablet; skipped where there is no GL (failed where
// SKYRAMP_REQUIRE_GL is set). Set SKYRAMP_GAMEPLAY_SCREENSHOTS to a folder to keep one picture
// per view ("gameplay_<view>_<w>x<h>.png").

#include <cstdlib>

#include "engine/ui/ui_style.h"
#include "tests/support/gamescene_fixture.h"
#include "tests/support/scene_screenshot.h"

namespace sr::testing {
namespace {

using test::ScreenSize;

class GameplayScreenshot : public test::SceneScreenshot<GameplaySceneFixture> {
 protected:
  GameplayScreenshot() : SceneScreenshot("SKYRAMP_GAMEPLAY_SCREENSHOTS", "gameplay") {}

  /// A point `fx`, `fy` of the way across the element at `path`.
  Vec2 Inside(std::string_view path, float fx = 0.5f, float fy = 0.5f) {
    const Rect r = ScreenRectOf(path);
    return {r.x + fx * r.width, r.y + fy * r.height};
  }
  /// Runs `seconds` in long frames: few drawn frames, as drawing is slow on a software
  /// renderer (physics keeps its own step).
  void Fast(float seconds) { engine.RunSeconds(seconds, 0.2f); }
  static void ExpectColor(Vec4 found, Vec4 wanted, const char* what) {
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(found[c], wanted[c], 0.04f) << what << " channel " << c;
  }
  /// Every corner of the element at `path` lies on the screen.
  void ExpectOnScreen(std::string_view path) {
    const Rect r = ScreenRectOf(path);
    const Vec2 screen = renderer->ScreenSize();
    EXPECT_GE(r.x, 0.0f) << path;
    EXPECT_GE(r.y, 0.0f) << path;
    EXPECT_LE(r.x + r.width, screen.x) << path;
    EXPECT_LE(r.y + r.height, screen.y) << path;
  }
};

TEST_P(GameplayScreenshot, ThePlayingLevelShowsTheHudOverTheWorld) {
  ChooseCareer(0);
  store->SetInt(keys::kCoins, 1250);
  Load();
  Fast(1.0f);
  Keep("countdown");
  Fast(kCountdown);
  Keep("hud");
  EXPECT_EQ(renderer->ScreenSize(), Vec2(GetParam().width, GetParam().height));
  for (const char* control :
       {"Canvas/HUD/Coins", "Canvas/HUD/Timer", "Canvas/HUD/Damage",
        "Canvas/HUD/DrivingHud/Accelerator", "Canvas/HUD/DrivingHud/TouchSteering/SteerLeft",
        "Canvas/HUD/DrivingHud/Pause", "Canvas/HUD/DrivingHud/Nitro"})
    ExpectOnScreen(control);
  // The accelerator's face beside its label and the damage bar's fill, in their colours.
  ExpectColor(PixelAt(Inside("Canvas/HUD/DrivingHud/Accelerator", 0.5f, 0.15f)),
              UiPalette::kSuccess, "accelerator");
  ExpectColor(PixelAt(Inside("Canvas/HUD/Damage/Fill", 0.5f, 0.5f)), {0.30f, 0.85f, 0.40f, 1},
              "damage bar");
  // The top and the middle of the screen are the world: sky above, the road ahead.
  const Vec2 screen = renderer->ScreenSize();
  const Vec4 sky = PixelAt({0.25f * screen.x, 0.8f * screen.y});
  const Vec4 road = PixelAt({0.36f * screen.x, 0.3f * screen.y});
  EXPECT_GT(sky.b, sky.r) << "a blue sky";
  EXPECT_NE(sky, road);

  // The timer pill does not run into the driving controls along the top right.
  const Rect timer = ScreenRectOf("Canvas/HUD/Timer");
  const Rect mode = ScreenRectOf("Canvas/HUD/DrivingHud/ControlMode");
  EXPECT_LT(timer.x + timer.width, mode.x);
}

TEST_P(GameplayScreenshot, ThePanelsDrawOverTheDimmedLevel) {
  ChooseCareer(0);
  Load();
  Fast(kCountdown + 0.5f);
  ASSERT_TRUE(Press("Canvas/HUD/DrivingHud/Pause"));
  engine.RunFrames(4, 0.12f);
  Keep("pause");
  ExpectOnScreen("Canvas/PausePanel/Card");
  ExpectColor(PixelAt(Inside("Canvas/PausePanel/Card/Resume", 0.5f, 0.15f)), UiPalette::kSuccess,
              "resume");
  ASSERT_TRUE(Press("Canvas/PausePanel/Card/Resume"));

  Gm().CollectCoins = 6;
  Gm().MissionComplete();
  // The count-up steps one a frame at most: 20 long frames after the panel.
  Fast(2.0f + 20 * 0.2f + 0.4f);
  Keep("complete");
  ExpectOnScreen("Canvas/MissionComplete/Card");
  ExpectColor(PixelAt(Inside("Canvas/MissionComplete/Card/Buttons/Next", 0.5f, 0.15f)),
              UiPalette::kSuccess, "next");

  if (std::getenv("SKYRAMP_GAMEPLAY_SCREENSHOTS")) {
    At("Canvas/RateUs").SetActive(true);
    engine.RunFrames(3, 0.12f);
    Keep("rate");
    ChooseCareer(1, 4);
    Load();
    Fast(kCountdown + 0.5f);
    Gm().blasteffect();
    engine.RunFrames(20, 1.0f / 30.0f);
    Keep("explosion");
    Gm().CollectCoins = 3;
    Fast(4.6f);
    Keep("fail");
    ChooseCareer(2, 7);
    Load();
    Fast(kCountdown + 0.5f);
    Gm().win = true;
    engine.RunFrames(40, 1.0f / 30.0f);
    Keep("victory");
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, GameplayScreenshot,
                         ::testing::Values(ScreenSize{1280, 720}, ScreenSize{1560, 720},
                                           ScreenSize{1024, 768}),
                         test::ScreenName);

}  // namespace
}  // namespace sr::testing
