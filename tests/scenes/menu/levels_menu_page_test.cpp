// The menu's level page with a damaged level file among the assets: the menu starts without
// reading a level file; the damaged level's button says so, a tap on it explains instead of
// starting it (and logs no error), the level after it is open, and the others still start. The
// grid of buttons lies between the top bar and the strip kept clear for a bottom banner, on a
// 16:9 screen, a 19.5:9 phone and 4:3 tablets.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_style.h"
#include "gameplay/game_manager.h"
#include "scenes/menu_widgets.h"
#include "tests/scenes/menu/menuscene_fixture.h"
#include "tests/support/levels_damaged_assets.h"

namespace sr::testing {
namespace {

const std::string kRejected =
    "level_06.json: level 6 rejected; it cannot be played until the file is fixed";
const std::string kTapLine =
    "LevelSelection: level 6 cannot be played (its file is damaged); not started";

int Errors(const Log::Capture& log) {
  int n = 0;
  for (const LogLine& l : log.Lines()) n += l.level == LogLevel::Error ? 1 : 0;
  return n;
}

class LevelsMenuPage : public MenuSceneFixture {
 protected:
  LevelsMenuPage() {
    paths.assetsFolder = assets.Path();
    store->SetInt(keys::kPrivacyPolicy, 1);
    store->SetInt(keys::kMode, 0);
  }
  /// Shows the level page over the main page and lets its buttons pop in.
  void OpenLevelPage() {
    At("Canvas/DailyRewardPanel").SetActive(false);
    At("Canvas/MainPanel").SetActive(false);
    At("Canvas/LevelPanel").SetActive(true);
    engine.RunFrames(40);
  }
  void CloseLevelPage() { At("Canvas/LevelPanel").SetActive(false); }
  Button& LevelButton(int k) {
    return *At("Canvas/LevelPanel/Level" + std::to_string(k)).GetComponent<Button>();
  }

  DamagedAssets assets{6};
};

TEST_F(LevelsMenuPage, ADamagedLevelSaysSoAndATapExplainsInsteadOfStartingIt) {
  store->SetInt(keys::ModeLevelsUnlocked(0), 6);
  store->SetInt(keys::kLevelNo, 2);
  Log::Capture log;
  LoadMenu();
  EXPECT_FALSE(log.Contains(kRejected)) << "the menu's first frame reads no level file";
  OpenLevelPage();
  EXPECT_EQ(log.Count(kRejected), 1);

  for (int k : {0, 5, 6, 7, 8, 24})
    EXPECT_EQ(Shown(fmt::format("Canvas/LevelPanel/Level{}/Damaged", k)), k == 6) << k;
  EXPECT_EQ(TextAt("Canvas/LevelPanel/Level6/Damaged"), "DAMAGED");
  // Progress 6 reaches the damaged level, which counts as passed: 7 opens, 8 stays locked.
  EXPECT_TRUE(LevelButton(6).interactable) << "a tap must reach it, to say why";
  EXPECT_TRUE(LevelButton(7).interactable);
  EXPECT_FALSE(Shown("Canvas/LevelPanel/Level7/Lock"));
  EXPECT_FALSE(LevelButton(8).interactable);
  EXPECT_TRUE(Shown("Canvas/LevelPanel/Level8/Lock"));

  log.Clear();
  for (int tap = 0; tap < 2; ++tap) {
    SCOPED_TRACE(tap);
    EXPECT_TRUE(Press("Canvas/LevelPanel/Level6"));
    EXPECT_TRUE(Shown("Canvas/LevelPanel/DamagedNotice"));
    EXPECT_EQ(TextAt("Canvas/LevelPanel/DamagedNotice/Card/Title"), "LEVEL 7 IS DAMAGED");
    EXPECT_EQ(TextAt("Canvas/LevelPanel/DamagedNotice/Card/Message"),
              "Its level file is damaged, so it cannot be played. Your progress and coins are "
              "safe, and the level after it is open.");
    engine.RunFrames(10);
    EXPECT_EQ(Menu().Name(), "Menu") << "nothing loads";
    EXPECT_FALSE(Shown("Canvas/Loading"));
    EXPECT_EQ(Stored(keys::kLevelNo), 2) << "the choice is not stored";
    EXPECT_TRUE(Press("Canvas/LevelPanel/DamagedNotice/Card/Ok"));
    EXPECT_FALSE(Shown("Canvas/LevelPanel/DamagedNotice"));
  }
  EXPECT_EQ(log.Count(kTapLine), 2);
  // Visiting the page again reads the files again, but reports nothing new.
  CloseLevelPage();
  OpenLevelPage();
  EXPECT_TRUE(Shown("Canvas/LevelPanel/Level6/Damaged"));
  EXPECT_EQ(Errors(log), 0) << "taps and visits log no error lines";
  EXPECT_EQ(Stored(keys::ModeLevelsUnlocked(0)), 6) << "progress is not touched";

  // The level after it starts as any other.
  EXPECT_TRUE(Press("Canvas/LevelPanel/Level7"));
  EXPECT_EQ(Stored(keys::kLevelNo), 7);
  engine.RunFrames(10);
  EXPECT_EQ(Menu().Name(), "Gameplay");
}

TEST_F(LevelsMenuPage, ARepairedLevelIsAnOrdinaryButtonAgain) {
  store->SetInt(keys::ModeLevelsUnlocked(0), 6);
  LoadMenu();
  OpenLevelPage();
  ASSERT_TRUE(Shown("Canvas/LevelPanel/Level6/Damaged"));
  CloseLevelPage();
  assets.Repair(6);
  OpenLevelPage();
  EXPECT_FALSE(Shown("Canvas/LevelPanel/Level6/Damaged"));
  EXPECT_FALSE(LevelButton(7).interactable) << "nothing of the skip was stored";
  EXPECT_TRUE(Press("Canvas/LevelPanel/Level6"));
  EXPECT_EQ(Stored(keys::kLevelNo), 6);
}

// Mode 1 and the coins mode play one level each: their cards carry the mark and a tap explains
// instead of starting (nothing stored, nothing loaded); a sound card still starts its mode.
TEST_F(LevelsMenuPage, ADamagedModeLevelSaysSoOnItsCard) {
  DamagedAssets modes{GameManager::kModeOneLevel};
  paths.assetsFolder = modes.Path();
  LoadMenu();
  At("Canvas/DailyRewardPanel").SetActive(false);
  At("Canvas/MainPanel").SetActive(false);
  At("Canvas/ModePanel").SetActive(true);
  engine.RunFrames(5);
  EXPECT_TRUE(Shown("Canvas/ModePanel/Mode1/Damaged"));
  EXPECT_FALSE(Shown("Canvas/ModePanel/CoinsMode/Damaged"));
  EXPECT_FALSE(Shown("Canvas/ModePanel/DamagedNotice"));

  Log::Capture log;
  EXPECT_TRUE(Press("Canvas/ModePanel/Mode1"));
  EXPECT_TRUE(Shown("Canvas/ModePanel/DamagedNotice"));
  EXPECT_NE(TextAt("Canvas/ModePanel/DamagedNotice/Card/Message").find("damaged"),
            std::string::npos);
  engine.RunFrames(10);
  EXPECT_EQ(Menu().Name(), "Menu") << "nothing loads";
  EXPECT_EQ(Stored(keys::kMode), 0) << "the mode is not chosen";
  EXPECT_EQ(Errors(log), 0);
  EXPECT_TRUE(Press("Canvas/ModePanel/DamagedNotice/Card/Ok"));
  EXPECT_FALSE(Shown("Canvas/ModePanel/DamagedNotice"));

  // Repaired while the page is away: the card is ordinary again and starts its mode.
  At("Canvas/ModePanel").SetActive(false);
  modes.Repair(GameManager::kModeOneLevel);
  At("Canvas/ModePanel").SetActive(true);
  engine.RunFrames(2);
  EXPECT_FALSE(Shown("Canvas/ModePanel/Mode1/Damaged"));
  EXPECT_TRUE(Press("Canvas/ModePanel/Mode1"));
  EXPECT_EQ(Stored(keys::kMode), 1);
  engine.RunFrames(10);
  EXPECT_EQ(Menu().Name(), "Gameplay");
}

// The buttons at rest (0.9 of their size) with the lip under them clear the banner strip, and
// stay below the top bar; the damaged mark lies within its button.
class LevelsMenuPageOnScreen : public LevelsMenuPage, public ::testing::WithParamInterface<Vec2> {};

TEST_P(LevelsMenuPageOnScreen, TheGridLiesBetweenTheTopBarAndTheBottomBannerStrip) {
  const Vec2 screen = GetParam();
  ui.SetScreenSize(screen);
  store->SetInt(keys::ModeLevelsUnlocked(0), 24);
  LoadMenu();
  OpenLevelPage();
  const float scale = At("Canvas").GetComponent<Canvas>()->ScaleFor(screen);
  constexpr float kStrip = MenuMetrics::kBannerClearance, kTopBar = 96.0f;
  for (int k = 0; k < 25; ++k) {
    SCOPED_TRACE(k);
    const Rect r = LevelButton(k).GetObject().GetComponent<RectTransform>()->ScreenRect();
    EXPECT_GE(r.y - UiMetrics::kLip * scale, kStrip * scale) << "in the banner strip";
    EXPECT_LE(r.y + r.height, screen.y - kTopBar * scale) << "under the top bar";
    EXPECT_TRUE(r.x >= 0 && r.x + r.width <= screen.x);
  }
  const Rect button = LevelButton(6).GetObject().GetComponent<RectTransform>()->ScreenRect();
  const Rect mark =
      At("Canvas/LevelPanel/Level6/Damaged").GetComponent<RectTransform>()->ScreenRect();
  EXPECT_TRUE(mark.x >= button.x && mark.y >= button.y &&
              mark.x + mark.width <= button.x + button.width &&
              mark.y + mark.height <= button.y + button.height);
}

INSTANTIATE_TEST_SUITE_P(Screens, LevelsMenuPageOnScreen,
                         ::testing::Values(Vec2(1280, 720), Vec2(2340, 1080), Vec2(1024, 768),
                                           Vec2(2048, 1536)),
                         [](const auto& info) {
                           return fmt::format("{}x{}", int(info.param.x), int(info.param.y));
                         });

}  // namespace
}  // namespace sr::testing
