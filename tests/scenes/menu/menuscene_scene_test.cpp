// The menu scene as built for the game: its pages and controls, their wiring, and the flows
// that cross pages.

#include <fmt/format.h>

#include "ads/ads_caller_qx.h"
#include "ads/chart_boost_generic.h"
#include "app/scene_query.h"
#include "content/menu_content.h"
#include "content/vehicle_catalog.h"
#include "engine/core/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/image.h"
#include "menus/level_selection.h"
#include "menus/main_menu.h"
#include "menus/settings.h"
#include "menus/vehicle_selection.h"
#include "platform/ad_overlay.h"
#include "tests/scenes/menu/menuscene_fixture.h"

namespace sr::testing {
namespace {

using MenuScene = MenuSceneFixture;

TEST_F(MenuScene, FirstStartShowsTheMainPageUnderThePrivacyNotice) {
  // Nothing is stored beforehand, so every value read below is what the first start itself shows
  // or writes.
  LoadMenu();
  struct Expect {
    const char* path;
    bool shown;
  };
  const Expect pages[] = {
      {"Canvas/MainPanel", true},          {"Canvas/Privacy", true},
      {"Canvas/DailyRewardPanel", true},   {"Canvas/VehiclePanel", false},
      {"Canvas/ModePanel", false},         {"Canvas/LevelPanel", false},
      {"Canvas/AchievementsPanel", false}, {"Canvas/SettingsPanel", false},
      {"Canvas/StorePanel", false},        {"AdsPanel", false},
      {"Canvas/Loading", false},           {"Canvas/MainPanel/Achievements/Badge", false},
      {"Stand/Vehicles/Vehicle0", true},   {"Stand/Vehicles/Vehicle1", false},
  };
  // Shown() asks for the whole parent chain to be active, and is also false for a path that does
  // not exist. When an object is renamed, its "false" row here would go on passing, so change the
  // path with it.
  for (const Expect& e : pages) EXPECT_EQ(Shown(e.path), e.shown) << e.path;
  EXPECT_EQ(TextAt("Canvas/MainPanel/Coins"), "0");
  EXPECT_EQ(Stored(keys::kSound), 1) << "a first start stores sound on";
  EXPECT_EQ(Stored(keys::kSceneNo), 1);
  // The privacy notice is the last dialog: it draws over the daily prize.
  const auto& pagesInOrder = At("Canvas").Children();
  // Gives a page's place among the canvas's children, or -1 when no child has that name. Later
  // siblings draw over earlier ones, so a smaller index means further back.
  auto index = [&](const char* name) {
    for (size_t i = 0; i < pagesInOrder.size(); ++i)
      if (pagesInOrder[i]->Name() == name) return int(i);
    return -1;
  };
  EXPECT_LT(index("DailyRewardPanel"), index("Privacy"));
  EXPECT_LT(index("VehiclePanel"), index("StorePanel")) << "free coins open over the garage";
  EXPECT_LT(index("Privacy"), index("Loading"));
}

// A browser page cannot close itself: there the main page has no EXIT, and the other links
// keep their places.
TEST_F(MenuScene, ExitIsOfferedOnlyWhereTheGameCanEndItself) {
  LoadMenu();
  EXPECT_TRUE(Shown("Canvas/MainPanel/Exit"));
  // A copy of the rect, not a reference, because the second LoadMenu replaces the scene this
  // object belongs to.
  const Rect privacy = At("Canvas/MainPanel/Privacy").GetComponent<RectTransform>()->ScreenRect();
  // The menu has to be built again after this: without quitting the EXIT object is not in the
  // scene at all, rather than merely hidden, which is why the check below uses Find and not Shown.
  engine.SetCanQuit(false);
  LoadMenu();
  EXPECT_EQ(Menu().Find("Canvas/MainPanel/Exit"), nullptr);
  for (const char* link : {"RateUs", "MoreGames", "Privacy"})
    EXPECT_TRUE(Shown(fmt::format("Canvas/MainPanel/{}", link))) << link;
  const Rect now = At("Canvas/MainPanel/Privacy").GetComponent<RectTransform>()->ScreenRect();
  EXPECT_EQ(now.x, privacy.x);
  EXPECT_EQ(now.y, privacy.y);
}

// What the browser page's test taps by: the rect it gives is where the object takes taps.
TEST_F(MenuScene, DescribedObjectsShowTheirTextAndTakeTapsWhereTheirRectSays) {
  LoadMenu();
  // Both dialogs open on a first start and lie over the main page. They are closed first because
  // the hit test further down goes through the UI, where a dialog would take the tap instead of
  // the button.
  ASSERT_TRUE(Press("Canvas/Privacy/Card/Accept"));
  ASSERT_TRUE(Press("Canvas/DailyRewardPanel/Card/Close"));
  const nlohmann::json play = DescribeSceneObject(engine, "Canvas/MainPanel/Play");
  ASSERT_TRUE(play["found"].get<bool>());
  EXPECT_TRUE(play["active"].get<bool>());
  EXPECT_EQ(play["text"], "PLAY");
  const Vec2 screen = UiSystem::ScreenSizeOf(engine);
  EXPECT_EQ(play["screen"], nlohmann::json({screen.x, screen.y}));
  // The rect is x, y, width, height with y counted from the top, while the UI counts from the
  // bottom, so the centre is flipped before the hit test. On a screen 720 high, y 600 and height
  // 80 put the centre 640 from the top, which is 720 - 640 = 80 from the bottom.
  const float x = play["rect"][0], y = play["rect"][1], w = play["rect"][2], h = play["rect"][3];
  EXPECT_GT(x, screen.x / 2) << "the play button sits bottom right";
  EXPECT_GT(y, screen.y / 2) << "counted from the top";
  EXPECT_LE(x + w, screen.x);
  EXPECT_LE(y + h, screen.y);
  // Its centre, back in the UI's own bottom-left pixels, finds the button or a part of it.
  Object* hit = ui.ObjectAtScreen({x + w / 2, screen.y - (y + h / 2)});
  ASSERT_NE(hit, nullptr);
  Object& button = At("Canvas/MainPanel/Play");
  // The topmost object under the point may be a part of the button, such as its label, so a direct
  // child counts as well. Anything nested deeper would not.
  EXPECT_TRUE(hit == &button || hit->GetTransform().Parent() == &button.GetTransform())
      << hit->Path();

  // "found" and "active" answer separate questions: a closed page is found but not active, and an
  // unknown path is reported as not found instead of failing.
  const nlohmann::json hidden = DescribeSceneObject(engine, "Canvas/VehiclePanel");
  EXPECT_TRUE(hidden["found"].get<bool>());
  EXPECT_FALSE(hidden["active"].get<bool>());
  EXPECT_FALSE(DescribeSceneObject(engine, "Canvas/NoSuchPanel")["found"].get<bool>());
}

TEST_F(MenuScene, ControllersAreWiredToThePages) {
  LoadMenu();
  MainMenu* menu = At("MainMenu").GetComponent<MainMenu>();
  ASSERT_NE(menu, nullptr);
  // This list and pagePaths below run in parallel, entry by entry. The loop takes its length from
  // pagePaths, so a new page needs an entry at the same place in both, or the comparison shifts or
  // reads past the end of this one.
  Object* wanted[] = {
      menu->privacypolicy,  menu->dailyrewardp, menu->mainPanel, menu->vehicleSelectionPanel,
      menu->Levelselection, menu->Loading,      menu->adspanel,  menu->modePanel,
      menu->settingsPanel,  menu->storePanel};
  const char* pagePaths[] = {
      "Canvas/Privacy",       "Canvas/DailyRewardPanel", "Canvas/MainPanel", "Canvas/VehiclePanel",
      "Canvas/LevelPanel",    "Canvas/Loading",          "AdsPanel",         "Canvas/ModePanel",
      "Canvas/SettingsPanel", "Canvas/StorePanel"};
  for (size_t i = 0; i < std::size(pagePaths); ++i)
    EXPECT_EQ(wanted[i], &At(pagePaths[i])) << pagePaths[i];
  EXPECT_NE(menu->coinsText, nullptr);
  EXPECT_NE(menu->coinsText1, nullptr);
  EXPECT_NE(menu->coinstext1, nullptr);
  ASSERT_NE(menu->coinsMode, nullptr);
  EXPECT_FALSE(menu->coinsMode->interactable) << "coins mode locked on a first start";
  // The lock is the card's first child; it must be active while the button is not interactable, so
  // the player sees why a tap does nothing.
  EXPECT_TRUE(At("Canvas/ModePanel/CoinsMode").Children().front()->ActiveSelf());

  VehicleSelection* vs = At("Canvas/VehiclePanel").GetComponent<VehicleSelection>();
  ASSERT_NE(vs, nullptr);
  // The expected values come from the same catalog file the scene reads, so a change of prices or
  // performance there needs no change here.
  const std::vector<VehicleSpec> catalog = VehicleCatalog::Load(paths.Asset(VehicleCatalog::kFile));
  // ASSERT rather than EXPECT for the sizes: the loop below indexes these lists by catalog
  // position, and a short one would be read out of bounds.
  ASSERT_EQ(vs->vehicles.size(), size_t(VehicleCatalog::kVehicleCount));
  ASSERT_EQ(vs->prices.size(), catalog.size());
  // Index i must mean the same vehicle in every list: price, race value, model on the stand and
  // picture. A list in another order would sell one vehicle under another's price or picture.
  for (size_t i = 0; i < catalog.size(); ++i) {
    EXPECT_EQ(vs->prices[i], catalog[i].price) << i;
    EXPECT_FLOAT_EQ(vs->race[i], catalog[i].performance.race) << i;
    EXPECT_EQ(vs->vehicles[i], &At(fmt::format("Stand/Vehicles/Vehicle{}", i)));
    EXPECT_NE(vs->vehicles[i]->GetComponent<Rigidbody>(), nullptr) << i;
    EXPECT_NE(vs->vehicleSprites[i], nullptr) << "a picture per vehicle";
  }
  for (Object* o : {vs->selectButton, vs->buyButton, vs->mainPanel, vs->modeSelectionPanel,
                    vs->notEnoughCashPanel, vs->storePanel, vs->next, vs->perivous, vs->camer})
    EXPECT_NE(o, nullptr);
  EXPECT_EQ(vs->vehiclesChidImages.size(), catalog.size());

  LevelSelection* levels = At("Canvas/LevelPanel").GetComponent<LevelSelection>();
  ASSERT_NE(levels, nullptr);
  ASSERT_EQ(levels->levelButtons.size(), 25u);
  // Object names and stored level numbers count from 0 but the labels from 1: Level0 reads "1" and
  // Level24 reads "25".
  for (int k = 0; k < 25; ++k) {
    Object& b = levels->levelButtons[size_t(k)]->GetObject();
    EXPECT_EQ(&b, &At(fmt::format("Canvas/LevelPanel/Level{}", k)));
    EXPECT_EQ(b.Children().front()->Name(), "Lock") << "the lock is the first child";
    EXPECT_EQ(TextAt(fmt::format("Canvas/LevelPanel/Level{}/Text", k)), std::to_string(k + 1));
  }
  EXPECT_EQ(levels->vehicleSelectionPanel, &At("Canvas/VehiclePanel"));
  EXPECT_EQ(levels->loadingPanel, &At("Canvas/Loading"));
}

TEST_F(MenuScene, FirstStartThroughTheVehiclePageToTheFirstCareerLevel) {
  LoadMenu();
  // The daily reward stays open during this whole flow. Press() clicks the button component
  // directly and does no hit test, so a dialog lying over the page does not stop it; it only
  // refuses buttons that are inactive or not interactable.
  ASSERT_TRUE(Press("Canvas/Privacy/Card/Accept"));
  EXPECT_FALSE(Shown("Canvas/Privacy"));
  ASSERT_TRUE(Press("Canvas/MainPanel/Play"));
  EXPECT_TRUE(Shown("Canvas/VehiclePanel"));
  EXPECT_FALSE(Shown("Canvas/MainPanel"));
  EXPECT_TRUE(Shown("Canvas/VehiclePanel/Select")) << "vehicle 0 is always owned";
  EXPECT_FALSE(Shown("Canvas/VehiclePanel/Buy"));
  EXPECT_FALSE(Shown("Canvas/VehiclePanel/Previous"));
  EXPECT_EQ(TextAt("Canvas/VehiclePanel/Info/Name"),
            VehicleCatalog::Load(paths.Asset(VehicleCatalog::kFile)).front().name);
  ASSERT_TRUE(Press("Canvas/VehiclePanel/Select"));
  EXPECT_EQ(Stored(keys::kCurrentVehicle), 0);
  EXPECT_TRUE(Shown("Canvas/ModePanel"));
  // A refused press returns false without failing the test, because the button exists. If the card
  // were missing, Press() would add a failure of its own, so this line really checks the lock.
  EXPECT_FALSE(Press("Canvas/ModePanel/CoinsMode")) << "locked until \"CoinsMode\" is 1";
  ASSERT_TRUE(Press("Canvas/ModePanel/Career"));
  EXPECT_EQ(Stored(keys::kMode), 0);
  EXPECT_TRUE(Shown("Canvas/LevelPanel"));
  // Gives the level buttons time to pop in before they are pressed.
  engine.RunFrames(30);
  EXPECT_FALSE(Press("Canvas/LevelPanel/Level1")) << "only level 0 is open";
  EXPECT_TRUE(Shown("Canvas/LevelPanel/Level1/Lock"));
  // The choice must be stored and the loading panel up by the end of the press's own frame. The
  // scene itself changes some frames later, hence the short run before the build index is checked.
  ASSERT_TRUE(Press("Canvas/LevelPanel/Level0"));
  EXPECT_EQ(Stored(keys::kLevelNo), 0);
  EXPECT_TRUE(Shown("Canvas/Loading"));
  engine.RunFrames(3);
  EXPECT_EQ(engine.Scenes().Active().BuildIndex(), kGameplayScene);
}

TEST_F(MenuScene, ModesOneAndTwoLoadBehindTheAdsPanel) {
  store->SetInt(keys::kPrivacyPolicy, 1);
  // Stored before the scene is built, so the card comes up unlocked; compare the first start,
  // where the same card refuses the press.
  store->SetInt(keys::kCoinsMode, 1);
  LoadMenu();
  EXPECT_FALSE(Shown("Canvas/Privacy")) << "accepted before";
  EXPECT_FALSE(Shown("Canvas/ModePanel/CoinsMode/Lock"));
  // The page is opened directly, skipping the vehicle page, as only the mode cards matter here.
  At("Canvas/ModePanel").SetActive(true);
  ASSERT_TRUE(Press("Canvas/ModePanel/CoinsMode"));
  EXPECT_EQ(Stored(keys::kMode), 2);
  // The placement is up, and outlives the menu, so its internet check's answer still finds
  // it; it goes a while later.
  Object* placement = engine.Scenes().Persistent().Find("AdsPanel");
  ASSERT_NE(placement, nullptr);
  EXPECT_TRUE(placement->ActiveSelf());
  EXPECT_TRUE(Shown("Canvas/Loading"));
  // The loading panel of every mode carries an interstitial placement of its own, held back
  // until the game shows ads at all (not on this first start).
  const auto* loadingAd = At("Canvas/Loading/Interstitial").GetComponent<ChartBoostGeneric>();
  ASSERT_NE(loadingAd, nullptr);
  EXPECT_EQ(loadingAd->CallTypeName, CallType::Selection);
  EXPECT_FALSE(Shown("Canvas/Loading/Interstitial"));
  EXPECT_FALSE(Shown("Canvas/ModePanel"));
  engine.RunFrames(3);
  ASSERT_EQ(engine.Scenes().Active().BuildIndex(), kGameplayScene);
  // The same pointer as before the load: the placement was carried over, not built a second time
  // by the new scene.
  EXPECT_EQ(engine.Scenes().Persistent().Find("AdsPanel"), placement);
  EXPECT_EQ(placement->GetComponent<AdsCaller_QX>()->adLocation, AdLocation::Selection);
  // 13 seconds in steps of 1/60 are about 780 frames. After them the placement is gone from the
  // persistent scene, so it is looked up afresh; the pointer kept above must not be used any more.
  engine.RunFrames(int(13.0f / kFrame), kFrame);
  EXPECT_EQ(engine.Scenes().Persistent().Find("AdsPanel"), nullptr);
}

TEST_F(MenuScene, BrowsingDropsTheNextModelOntoTheStandAndOffersItForSale) {
  store->SetInt(keys::kPrivacyPolicy, 1);
  LoadMenu();
  ASSERT_TRUE(Press("Canvas/MainPanel/Play"));
  ASSERT_TRUE(Press("Canvas/VehiclePanel/Next"));
  // Press() has already run one frame, so the model may have begun to fall. The height check is
  // therefore a loose lower bound and not the exact starting height.
  Object& arriving = At("Stand/Vehicles/Vehicle1");
  EXPECT_TRUE(arriving.ActiveSelf());
  EXPECT_FALSE(At("Stand/Vehicles/Vehicle0").ActiveSelf());
  EXPECT_GT(arriving.GetTransform().Position().y, 10.0f) << "it starts high above the stand";
  engine.RunSeconds(3.0f);
  // The deck's height is read from the parent of the models, so moving the stand in the scene does
  // not break the landing check.
  const float deck = At("Stand/Vehicles").GetTransform().Position().y;
  EXPECT_NEAR(arriving.GetTransform().Position().y, deck, 0.1f) << "it lands on the deck";

  // Read from the page rather than written out, so the button text and the purchase below follow
  // the catalog.
  const int price = At("Canvas/VehiclePanel").GetComponent<VehicleSelection>()->prices[1];
  EXPECT_TRUE(Shown("Canvas/VehiclePanel/Buy"));
  EXPECT_EQ(TextAt("Canvas/VehiclePanel/Buy/Text"), fmt::format("Buy: {}", price));
  // With 0 coins the press itself succeeds, as the button is not locked; the purchase is what gets
  // refused, by opening the notice.
  ASSERT_TRUE(Press("Canvas/VehiclePanel/Buy"));
  EXPECT_TRUE(Shown("Canvas/VehiclePanel/NotEnoughCash")) << "0 coins on a first start";
  ASSERT_TRUE(Press("Canvas/VehiclePanel/NotEnoughCash/Card/GetCoins"));
  EXPECT_FALSE(Shown("Canvas/VehiclePanel/NotEnoughCash"));
  EXPECT_TRUE(Shown("Canvas/StorePanel"));
  ASSERT_TRUE(Press("Canvas/StorePanel/Card/Close"));

  // Exactly the price is the edge case: it must be enough, and leave 0. The coins go straight into
  // the store while the page is open, so the purchase has to read the stored amount and not one
  // remembered from when the page was opened.
  store->SetInt(keys::kCoins, price);
  ASSERT_TRUE(Press("Canvas/VehiclePanel/Buy"));
  EXPECT_EQ(Stored(keys::Vehicle(1)), 1);
  EXPECT_EQ(Stored(keys::kCoins), 0);
  EXPECT_TRUE(Shown("Canvas/VehiclePanel/Select"));
  EXPECT_EQ(TextAt("Canvas/VehiclePanel/Coins"), "0");
}

TEST_F(MenuScene, ThumbnailPicksTheVehicleAndMovesTheHighlight) {
  store->SetInt(keys::kPrivacyPolicy, 1);
  LoadMenu();
  ASSERT_TRUE(Press("Canvas/MainPanel/Play"));
  // Jumps straight from vehicle 0 to 3 without stepping through those between, so picture, name
  // and highlight must all follow the index and not the Next button.
  ASSERT_TRUE(Press("Canvas/VehiclePanel/Thumbnails/Vehicle3"));
  VehicleSelection* vs = At("Canvas/VehiclePanel").GetComponent<VehicleSelection>();
  EXPECT_EQ(vs->currentVehicle, 3);
  EXPECT_TRUE(Shown("Canvas/VehiclePanel/Thumbnails/Vehicle3/Highlight"));
  EXPECT_FALSE(Shown("Canvas/VehiclePanel/Thumbnails/Vehicle0/Highlight"));
  EXPECT_EQ(vs->vehicleImage->sprite, vs->vehicleSprites[3]);
  const auto catalog = VehicleCatalog::Load(paths.Asset(VehicleCatalog::kFile));
  EXPECT_EQ(TextAt("Canvas/VehiclePanel/Info/Name"), catalog[3].name);
  // The bar is given 120 frames to reach the vehicle's value, and is then compared within 0.01.
  engine.RunFrames(120);
  EXPECT_NEAR(vs->raceFillBar->FillAmount(), catalog[3].performance.race, 0.01f);
}

TEST_F(MenuScene, SettingsShowTheStoredChoicesAndStoreNewOnes) {
  store->SetInt(keys::kPrivacyPolicy, 1);
  // Only the music choice is stored beforehand; sound, quality and assist are left unset to show
  // their defaults beside it.
  store->SetInt(keys::kMusic, 0);
  LoadMenu();
  ASSERT_TRUE(Press("Canvas/MainPanel/Settings"));
  EXPECT_TRUE(Shown("Canvas/SettingsPanel"));
  const std::string row = "Canvas/SettingsPanel/Card/";
  EXPECT_TRUE(Shown(row + "Quality/Box/Medium")) << "medium on a first start";
  EXPECT_FALSE(Shown(row + "Quality/Box/Low"));
  EXPECT_TRUE(Shown(row + "Sound/On"));
  EXPECT_FALSE(Shown(row + "Sound/Off"));
  EXPECT_TRUE(Shown(row + "Music/Off"));
  EXPECT_FALSE(Shown(row + "Music/On"));
  EXPECT_TRUE(Shown(row + "Assist/On"));
  // One step left from medium is low, stored as 0. That is the bottom of the range, so the left
  // arrow has to disappear with the same press.
  ASSERT_TRUE(Press(row + "Quality/Box/Left"));
  EXPECT_EQ(Stored(keys::kQualityLevel), 0);
  EXPECT_TRUE(Shown(row + "Quality/Box/Low"));
  EXPECT_FALSE(Shown(row + "Quality/Box/Left")) << "no step below low";
  // The On mark is itself the button: pressing it turns the setting off, and the Off mark takes
  // its place.
  ASSERT_TRUE(Press(row + "Sound/On"));
  EXPECT_EQ(Stored(keys::kSound), 0);
  EXPECT_TRUE(Shown(row + "Sound/Off"));
  ASSERT_TRUE(Press(row + "Assist/On"));
  EXPECT_EQ(Stored(keys::kSteeringAssist), 0);
  ASSERT_TRUE(Press(row + "Close"));
  EXPECT_FALSE(Shown("Canvas/SettingsPanel"));
}

TEST_F(MenuScene, AClaimableAchievementShowsTheBadgeAndPaysItsReward) {
  store->SetInt(keys::kPrivacyPolicy, 1);
  // Available but not yet claimed is the state that raises the badge and offers the Claim button.
  // Achievement 0 has neither key stored, so its row shows neither Claim nor Tick.
  store->SetInt(keys::AchievementAvailable(4), 1);
  store->SetInt(keys::kCoins, 100);
  LoadMenu();
  EXPECT_TRUE(Shown("Canvas/MainPanel/Achievements/Badge"));
  ASSERT_TRUE(Press("Canvas/MainPanel/Achievements"));
  // No slash at the end, unlike the settings row: the number follows directly, so row + "4/Claim"
  // names Achievement4/Claim.
  const std::string row = "Canvas/AchievementsPanel/Card/Achievement";
  EXPECT_TRUE(Shown(row + "4/Claim"));
  EXPECT_FALSE(Shown(row + "0/Claim"));
  EXPECT_FALSE(Shown(row + "0/Tick"));
  const MenuContent content = MenuContent::Load(paths.Asset(MenuContent::kFile));
  EXPECT_EQ(TextAt(row + "4/Title"), content.achievements[4].title);
  ASSERT_TRUE(Press(row + "4/Claim"));
  // The reward is added to the coins already held: starting from 100, a reward of 50 would leave
  // 150. Starting above zero tells adding from overwriting.
  EXPECT_EQ(Stored(keys::kCoins), 100 + content.achievements[4].reward);
  EXPECT_EQ(Stored(keys::AchievementClaimed(4)), 1);
  EXPECT_TRUE(Shown(row + "4/Tick"));
  EXPECT_TRUE(Shown(row + "4/Claimed"));
  // The only claimable achievement has just been claimed, so the badge goes at once, and the main
  // page's coin text is updated too although the panel still lies open over it.
  EXPECT_FALSE(Shown("Canvas/MainPanel/Achievements/Badge"));
  EXPECT_EQ(TextAt("Canvas/MainPanel/Coins"), std::to_string(100 + content.achievements[4].reward));
  ASSERT_TRUE(Press("Canvas/AchievementsPanel/Card/Close"));
  EXPECT_FALSE(Shown("Canvas/AchievementsPanel"));
}

TEST_F(MenuScene, FreeCoinsPanelShowsTheLadders) {
  store->SetInt(keys::kPrivacyPolicy, 1);
  // Only the second ladder has a count, so it alone reads 3 of its 5 steps; the others start from
  // 0 out of 1 and 10, which shows that the three counters are kept apart.
  store->SetInt(keys::kVideo2Count, 3);
  store->SetInt(keys::kCoins, 42);
  LoadMenu();
  ASSERT_TRUE(Press("Canvas/MainPanel/FreeCoins"));
  EXPECT_TRUE(Shown("Canvas/StorePanel"));
  EXPECT_EQ(TextAt("Canvas/StorePanel/Card/Coins"), "42");
  EXPECT_EQ(TextAt("Canvas/StorePanel/Card/Pack1/Progress"), "0 / 1");
  EXPECT_EQ(TextAt("Canvas/StorePanel/Card/Pack2/Progress"), "3 / 5");
  EXPECT_EQ(TextAt("Canvas/StorePanel/Card/Pack3/Progress"), "0 / 10");
  ASSERT_TRUE(Press("Canvas/StorePanel/Card/Close"));
  EXPECT_FALSE(Shown("Canvas/StorePanel"));
}

TEST_F(MenuScene, PromotionWindowAppearsOnceTheCachedListFillsIt) {
  store->SetInt(keys::kPrivacyPolicy, 1);
  LoadMenu();
  // The engine is offline and the list comes from the file the fixture wrote in its constructor,
  // so the window needs a few frames but no network.
  engine.RunFrames(5);
  EXPECT_TRUE(Shown("Canvas/MainPanel/PromoWindow"));
  EXPECT_NE(At("Canvas/MainPanel/PromoWindow/Icon").GetComponent<Image>()->sprite, nullptr)
      << "the cached icon";
}

TEST_F(MenuScene, WithoutAppPathsTheSceneStillBuildsFromBuiltInData) {
  // Providing null takes back the service the fixture installed. It must happen before LoadMenu,
  // since the scene looks for its files while it is being built.
  engine.Provide<AppPaths>(nullptr);
  // The capture starts before the load because the error is logged during the build.
  Log::Capture log;
  LoadMenu();
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "Menu scene: no AppPaths service; using built-in menu texts and links"));
  EXPECT_TRUE(Shown("Canvas/MainPanel/Play"));
  EXPECT_EQ(At("Canvas/VehiclePanel").GetComponent<VehicleSelection>()->prices.size(),
            size_t(VehicleCatalog::kVehicleCount));
  // The cached list is still in the scratch folder, but without AppPaths nothing leads to it, so
  // the window must stay hidden even after more frames than the promotion test waits.
  engine.RunFrames(10);
  EXPECT_FALSE(Shown("Canvas/MainPanel/PromoWindow")) << "no list, nothing to promote";
}

// Every control lies wholly on the screen and nothing invisible lies over it (a tap on its
// centre reaches it), on a 16:9 screen, a 19.5:9 phone and a 4:3 tablet.
class MenuSceneOnScreen : public MenuSceneFixture, public ::testing::WithParamInterface<Vec2> {};

TEST_P(MenuSceneOnScreen, EveryControlIsOnScreenAndWhatATapOnItsCentreReaches) {
  store->SetInt(keys::kPrivacyPolicy, 1);
  const Vec2 screen = GetParam();
  // Set before the load, so the scene is laid out for this size from its first frame.
  ui.SetScreenSize(screen);
  LoadMenu();
  // Open by default on a first start, it would cover the main page and take the taps meant for its
  // controls.
  At("Canvas/DailyRewardPanel").SetActive(false);
  struct Page {
    const char* show;  // activated first (null: as it is)
    const char* hide;  // deactivated first
    std::vector<const char*> controls;
    std::vector<const char*> displays = {};  // shown, not pressed
  };
  // The order matters, as each entry starts from what the one before left open and "hide" closes
  // that page. The settings hide nothing, so they are checked as a dialog over the level page.
  // When moving or adding an entry, follow which pages remain active.
  const Page pages[] = {
      {nullptr,
       nullptr,
       {"MainPanel/Play", "MainPanel/Settings", "MainPanel/Achievements", "MainPanel/Daily",
        "MainPanel/FreeCoins", "MainPanel/RateUs", "MainPanel/MoreGames", "MainPanel/Privacy",
        "MainPanel/Exit", "MainPanel/AddCoins", "MainPanel/PromoWindow/Icon",
        "MainPanel/PromoWindow/Play"},
       {"MainPanel/Logo", "MainPanel/Coins"}},
      {"VehiclePanel",
       "MainPanel",
       {"VehiclePanel/Back", "VehiclePanel/Next", "VehiclePanel/Select", "VehiclePanel/WatchVideo",
        "VehiclePanel/AddCoins", "VehiclePanel/Thumbnails/Vehicle0",
        "VehiclePanel/Thumbnails/Vehicle9"},
       {"VehiclePanel/Coins", "VehiclePanel/Info"}},
      {"ModePanel",
       "VehiclePanel",
       {"ModePanel/Back", "ModePanel/Home", "ModePanel/Career", "ModePanel/Mode1",
        "ModePanel/CoinsMode"}},
      {"LevelPanel", "ModePanel", {"LevelPanel/Back", "LevelPanel/Level0", "LevelPanel/Level24"}},
      {"SettingsPanel",
       nullptr,
       {"SettingsPanel/Card/Close", "SettingsPanel/Card/Quality/Box/Right",
        "SettingsPanel/Card/Sound/On", "SettingsPanel/Card/Assist/On"}},
      {"StorePanel",
       "SettingsPanel",
       {"StorePanel/Card/Close", "StorePanel/Card/Pack1/Watch", "StorePanel/Card/Pack3/Watch"}},
      {"Privacy", "StorePanel", {"Privacy/Card/Accept", "Privacy/Card/Read"}},
  };
  for (const Page& page : pages) {
    if (page.hide) At(std::string("Canvas/") + page.hide).SetActive(false);
    if (page.show) At(std::string("Canvas/") + page.show).SetActive(true);
    engine.RunFrames(40);  // pop-ins settle
    // Checks that the whole rect lies on the screen and hands it back, so the controls can reuse
    // it for their tap.
    auto onScreen = [&](const char* path) {
      const Rect r = At(std::string("Canvas/") + path).GetComponent<RectTransform>()->ScreenRect();
      EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= screen.x && r.y + r.height <= screen.y)
          << path << " reaches off the screen";
      return r;
    };
    for (const char* display : page.displays) onScreen(display);
    for (const char* control : page.controls) {
      Object& target = At(std::string("Canvas/") + control);
      const Rect r = onScreen(control);
      // Goes through the UI's own hit test, unlike Press(), so anything lying over the control is
      // noticed.
      Object* hit = ui.ObjectAtScreen(r.Center());
      bool reached = false;
      // Climbs from the object hit to its parents until it meets the control: a tap that lands on
      // a button's label still counts as the button's. With no hit the loop does not run and the
      // control is reported as covered by "nothing".
      for (Object* o = hit; o && !reached; o = o->Parent()) reached = o == &target;
      EXPECT_TRUE(reached) << control << " is covered by " << (hit ? hit->Path() : "nothing");
    }
  }
}

// A standard banner at the bottom centre, as the ad networks put it up over the menu, leaves
// every button of the main and vehicle pages (thumbnails included) and the vehicle card clear.
TEST_P(MenuSceneOnScreen, ABottomBannerCoversNoButtonOfTheMainAndVehiclePages) {
  store->SetInt(keys::kPrivacyPolicy, 1);
  ui.SetScreenSize(GetParam());
  LoadMenu();
  At("Canvas/DailyRewardPanel").SetActive(false);
  // The banner is built directly through the overlay, without an ad request: 320 by 50, anchored
  // at the middle of the bottom edge.
  ObjectRef banner = AdOverlay::BuildBanner(engine, "AdMob", "ca-app-pub-0000000000000000/0",
                                            {0.5f, 0.0f}, {320.0f, 50.0f});
  banner->SetActive(true);
  // The rect of the "Banner" child is what counts, in the same screen pixels as the buttons'
  // rects, so the two can be compared without scaling.
  const Rect strip = banner->Find("Banner")->GetComponent<RectTransform>()->ScreenRect();
  // Strict comparisons, so rects that merely touch do not overlap: one ending at x = 100 is clear
  // of one starting there. A button may sit right on the strip's edge.
  auto overlaps = [](const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
  };
  struct Page {
    const char* show;
    const char* hide;
    // Guards the test against passing on an empty or shortened list, where the loop over the
    // buttons would have little or nothing to check.
    size_t buttons;  // at least this many are shown
    const char* display;
  };
  // Each entry hides the other's page, so just one of the two is open while its buttons are
  // measured.
  for (const Page& page : {Page{"MainPanel", "VehiclePanel", 11, "MainPanel/Logo"},
                           Page{"VehiclePanel", "MainPanel", 15, "VehiclePanel/Info"}}) {
    At(std::string("Canvas/") + page.hide).SetActive(false);
    At(std::string("Canvas/") + page.show).SetActive(true);
    engine.RunFrames(40);  // pop-ins settle
    std::vector<Button*> buttons;
    At(std::string("Canvas/") + page.show).GetComponentsInChildren(buttons);
    EXPECT_GE(buttons.size(), page.buttons) << page.show;
    // The logo or the vehicle card is not a button and would not be collected, so it is put in the
    // list by hand.
    std::vector<Object*> shown{&At(std::string("Canvas/") + page.display)};
    for (Button* b : buttons) shown.push_back(&b->GetObject());
    for (Object* o : shown)
      EXPECT_FALSE(overlaps(o->GetComponent<RectTransform>()->ScreenRect(), strip))
          << o->Path() << " lies under the banner";
  }
}

// One size per screen shape: 2340 / 1080 is about 2.17, the 19.5:9 phone.
INSTANTIATE_TEST_SUITE_P(Screens, MenuSceneOnScreen,
                         ::testing::Values(Vec2(1280, 720), Vec2(2340, 1080), Vec2(1024, 768)),
                         [](const auto& info) {
                           // The cast to int keeps the test names valid: GoogleTest allows
                           // letters, digits and underscores there, so 2340x1080 works where a
                           // decimal point would not.
                           return fmt::format("{}x{}", int(info.param.x), int(info.param.y));
                         });

}  // namespace
}  // namespace sr::testing
