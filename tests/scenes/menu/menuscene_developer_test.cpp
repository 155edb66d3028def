// The menu's developer tools: only with the developer setting, a DEV button opens the
// developer panel, under the game's own dialogs; from it the ad test screen switches its two
// placement panels, carries one button per ad operation and closes, and the sample scene opens
// and drives.

#include "ads/ads_test_qx.h"
#include "ads/chart_boost_generic.h"
#include "ads/show_ads_qx.h"
#include "engine/input/input.h"
#include "menus/cycle_cars_alternative.h"
#include "menus/fsp_display.h"
#include "menus/ui_controller.h"
#include "platform/developer_options.h"
#include "tests/scenes/menu/menuscene_fixture.h"
#include "vehicles/car_movement.h"

namespace sr::testing {
namespace {

class MenuDeveloper : public MenuSceneFixture {
 protected:
  void WithTools() {
    engine.Provide<DeveloperOptions>(&developer);
    engine.Scenes().Register(kSampleScene, UIController::kSampleScene, BuildSampleScene);
    store->SetInt(keys::kPrivacyPolicy, 1);
    LoadMenu();
  }
  DeveloperOptions developer;
};

TEST_F(MenuDeveloper, PlayersNeverSeeTheTools) {
  LoadMenu();
  EXPECT_EQ(Menu().Find("Canvas/DevButton"), nullptr);
  EXPECT_EQ(Menu().Find("Canvas/AdTest"), nullptr);
  EXPECT_EQ(At("Canvas").GetComponent<FSPDisplay>(), nullptr);
}

TEST_F(MenuDeveloper, TheAdTestScreenSwitchesItsPlacementsAndCloses) {
  WithTools();
  EXPECT_NE(At("Canvas").GetComponent<FSPDisplay>(), nullptr) << "the frame rate shows";
  EXPECT_FALSE(Shown("Canvas/DevPanel"));
  ASSERT_TRUE(Press("Canvas/DevButton"));
  ASSERT_TRUE(Shown("Canvas/DevPanel"));
  ASSERT_TRUE(Press("Canvas/DevPanel/AdTest"));
  EXPECT_TRUE(Shown("Canvas/AdTest"));
  EXPECT_FALSE(Shown("Canvas/DevPanel"));
  ASSERT_TRUE(Press("Canvas/AdTest/MainMenu"));
  EXPECT_TRUE(Shown("Canvas/AdTest/MainMenuPannel"));
  EXPECT_FALSE(Shown("Canvas/AdTest/selectionPannel"));
  EXPECT_EQ(At("Canvas/AdTest/MainMenuPannel").GetComponent<ChartBoostGeneric>()->CallTypeName,
            CallType::MainMenu);
  ASSERT_TRUE(Press("Canvas/AdTest/Selection"));
  EXPECT_FALSE(Shown("Canvas/AdTest/MainMenuPannel"));
  EXPECT_TRUE(Shown("Canvas/AdTest/selectionPannel"));
  // One button per operation of the ad buttons' component; the indicators answer theirs.
  EXPECT_NE(At("Canvas/AdTest/Ads").GetComponent<ShowAds_QX>(), nullptr);
  for (const char* op :
       {"ShowRewardedAd", "ShowVideoAd", "ChartBoost", "ChartBoostGLEnd", "AdMobBanner",
        "AdMobInterstitial", "ShowAppLovinBanner", "DestroyAppLovinBanner", "VungleRewarded"})
    EXPECT_NE(Menu().Find(std::string("Canvas/AdTest/Ads/") + op), nullptr) << op;
  ASSERT_TRUE(Press("Canvas/AdTest/Ads/EnableSimple"));
  EXPECT_TRUE(Shown("Canvas/AdTest/Ads/Simple"));
  ASSERT_TRUE(Press("Canvas/AdTest/Close"));
  EXPECT_FALSE(Shown("Canvas/AdTest"));
}

// The DEV button sits on the main page's corner; a dialog over the page covers it, so a tap
// there is the dialog's, as it is without the tools.
TEST_F(MenuDeveloper, TheDevButtonStaysUnderTheDialogs) {
  WithTools();
  const Vec2 corner{24.0f + 55.0f, 24.0f + 28.0f};  // the button's centre, bottom left
  At("Canvas/DailyRewardPanel").SetActive(false);   // the day's reward taken
  engine.Frame(kFrame);
  ASSERT_EQ(ui.ObjectAt(corner), &At("Canvas/DevButton")) << "on the bare main page";
  for (const char* dialog :
       {"Canvas/Privacy", "Canvas/DailyRewardPanel", "Canvas/StorePanel", "Canvas/SettingsPanel",
        "Canvas/AchievementsPanel", "Canvas/Loading"}) {
    SCOPED_TRACE(dialog);
    At(dialog).SetActive(true);
    engine.Frame(kFrame);
    EXPECT_NE(ui.TapAt(corner), &At("Canvas/DevButton"));
    EXPECT_FALSE(Shown("Canvas/DevPanel"));
    At(dialog).SetActive(false);
    engine.Frame(kFrame);
  }
}

TEST_F(MenuDeveloper, TheSampleSceneOpensAndItsCarDrivesByTheKeys) {
  WithTools();
  ASSERT_TRUE(Press("Canvas/DevButton"));
  ASSERT_TRUE(Press("Canvas/DevPanel/SampleScene"));
  engine.Frame(kFrame);
  ASSERT_EQ(Menu().Name(), UIController::kSampleScene);
  const auto& cycle = *At("Cars").GetComponent<CycleCarsAlternative>();
  ASSERT_EQ(cycle.cars.size(), 10u);
  Object& shown = *cycle.cars[size_t(cycle.carNumber)];
  EXPECT_TRUE(shown.ActiveSelf());
  const Vec3 from = shown.GetTransform().Position();
  engine.GetInput().QueueKey(Key::W, true);
  engine.RunFrames(60, kFrame);
  EXPECT_GT(glm::length(shown.GetTransform().Position() - from), 3.0f) << "W drives it";
  EXPECT_TRUE(shown.GetComponent<CarMovement>()->IsDriving);
  engine.GetInput().QueueKey(Key::W, false);
  engine.GetInput().QueueKey(Key::Space, true);
  engine.Frame(kFrame);
  engine.GetInput().QueueKey(Key::Space, false);
  engine.Frame(kFrame);
  EXPECT_FALSE(shown.ActiveSelf()) << "space shows the next car";
  ASSERT_TRUE(Press("Canvas/Menu"));
  engine.Frame(kFrame);
  EXPECT_EQ(Menu().BuildIndex(), kMenuScene);
}

}  // namespace
}  // namespace sr::testing
