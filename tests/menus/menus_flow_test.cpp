/*
 * Follows one player from the first start to the gameplay scene: privacy notice, main page,
 * vehicle page, mode page, level page. Loading scene 1 runs Build, which makes the panels under
 * one canvas and binds each button to a handler of the real page components. The test then taps
 * buttons by their path and checks which panels show and what reached the store. The steps depend
 * on each other, so those that open the next page use ASSERT and end the test on failure.
 */
#include <gtest/gtest.h>

#include <functional>

#include "menus/level_selection.h"
#include "menus/main_menu.h"
#include "menus/vehicle_selection.h"
#include "tests/menus/menus_fixture.h"

namespace sr::testing {
namespace {

// A small menu scene with the real pages, wired by buttons the way the scene builder binds
// them, driven only by taps.
class MenuFlowTest : public MenusFixture {
 protected:
  MenuFlowTest() {
    // The scene must be registered before it is loaded, because the load runs Build. The frame
    // after it lets the new components start before the first tap.
    engine.Scenes().Register(1, "Menu", [this](Scene&) { Build(); });
    engine.Scenes().LoadSceneNow(1);
    engine.Frame(kFrame);
  }

  Button& Bind(const char* name, Object& parent, std::function<void()> handler) {
    Button& b = Make(name, &parent).AddComponent<Button>();
    b.onClick.AddListener(std::move(handler));
    return b;
  }

  void Build() {
    Object& canvas = Make("Canvas");
    MainMenu& menu = Make("Menu", &canvas).AddComponent<MainMenu>();
    Object& privacy = Make("Privacy", &canvas);
    Object& main = Make("MainPanel", &canvas);
    Object& vehiclePage = Make("VehiclePanel", &canvas, false);
    Object& modes = Make("ModePanel", &canvas, false);
    Object& levelPage = Make("LevelPanel", &canvas, false);
    Object& loading = Make("Loading", &canvas, false);
    Object& ads = Make("AdsPanel", &canvas, false);
    menu.privacypolicy = &privacy;
    menu.mainPanel = &main;
    menu.vehicleSelectionPanel = &vehiclePage;
    menu.modePanel = &modes;
    menu.Levelselection = &levelPage;
    menu.Loading = &loading;
    menu.adspanel = &ads;
    menu.coinsText = &MakeText("Coins", &main);
    // The capture refers to the component itself, not to the local name `menu`, so the handler
    // still works after Build has returned.
    Bind("Accept", privacy, [&menu] { menu.privacypolicyaccept(); });
    Bind("Play", main, [&menu] { menu.Play(); });

    VehicleSelection& vehicles = vehiclePage.AddComponent<VehicleSelection>();
    vehicles.mainPanel = &main;
    vehicles.modeSelectionPanel = &modes;
    // Prices go by the same index as the vehicles: vehicle 0 costs nothing and vehicle 1 costs
    // 1500.
    vehicles.prices = {0, 1500};
    for (int i = 0; i < 2; ++i)
      vehicles.vehicles.push_back(&Make("Vehicle" + std::to_string(i), &vehiclePage, false));
    vehicles.selectButton =
        &Bind("Select", vehiclePage, [&vehicles] { vehicles.Continue(); }).GetObject();
    vehicles.buyButton =
        &Bind("Buy", vehiclePage, [&vehicles] { vehicles.BuyVehicle(); }).GetObject();
    menu.coinsMode = &MakeLockedButton("CoinsMode", &modes);
    Bind("Career", modes, [&menu] { menu.SelectMode(0); });

    LevelSelection& levels = levelPage.AddComponent<LevelSelection>();
    levels.vehicleSelectionPanel = &vehiclePage;
    levels.loadingPanel = &loading;
    for (int k = 0; k < 3; ++k) {
      Button& b = MakeLockedButton("Level" + std::to_string(k), &levelPage);
      // `k` is captured by value so that each button keeps its own level; a reference would
      // outlive the loop variable.
      b.onClick.AddListener([&levels, k] { levels.SelectLevel(k); });
      levels.levelButtons.push_back(&b);
    }
  }

  /// Taps the button at `path` under the canvas; false when it is hidden or locked.
  bool Press(const std::string& path) {
    Object* o = ActiveScene().Find("Canvas/" + path);
    EXPECT_NE(o, nullptr) << path;
    // EXPECT_NE records a wrong path but lets the code run on, so this return keeps the null from
    // being used.
    if (!o) return false;
    const bool clicked = o->GetComponent<Button>()->Click();
    engine.Frame(kFrame);
    return clicked;
  }
  // Looks at the parents too: "VehiclePanel/Vehicle0" counts as shown only while the vehicle page
  // itself is open.
  bool Shown(const std::string& path) {
    return ActiveScene().Find("Canvas/" + path)->ActiveInHierarchy();
  }
};

TEST_F(MenuFlowTest, FirstStartToTheFirstCareerLevel) {
  EXPECT_TRUE(Shown("Privacy"));
  ASSERT_TRUE(Press("Privacy/Accept"));
  EXPECT_FALSE(Shown("Privacy"));
  ASSERT_TRUE(Press("MainPanel/Play"));
  EXPECT_TRUE(Shown("VehiclePanel/Vehicle0")) << "vehicle 0 on the stand";
  EXPECT_TRUE(Shown("VehiclePanel/Select")) << "vehicle 0 is owned on a first start";
  ASSERT_TRUE(Press("VehiclePanel/Select"));
  // The default of -1 keeps a key that was never written from passing for the expected 0.
  EXPECT_EQ(Stored(keys::kCurrentVehicle, -1), 0);
  EXPECT_TRUE(Shown("ModePanel"));
  EXPECT_FALSE(Press("ModePanel/CoinsMode")) << "the coins mode is locked";
  ASSERT_TRUE(Press("ModePanel/Career"));
  EXPECT_TRUE(Shown("LevelPanel"));
  EXPECT_FALSE(Press("LevelPanel/Level1")) << "only level 0 is open";
  ASSERT_TRUE(Press("LevelPanel/Level0")) << "level 0 is open";
  EXPECT_EQ(Stored(keys::kLevelNo, -1), 0);
  EXPECT_EQ(Stored(keys::kMode, -1), 0);
  EXPECT_EQ(Stored(keys::kPrivacyPolicy), 1);
  EXPECT_TRUE(Shown("Loading"));
  EXPECT_EQ(ActiveScene().BuildIndex(), 1) << "the gameplay scene is loading behind the panel";
  // Press already ran one frame after the tap on level 0; this second one completes the change to
  // scene 2.
  engine.Frame(kFrame);
  EXPECT_EQ(ActiveScene().BuildIndex(), 2);
}

}  // namespace
}  // namespace sr::testing
