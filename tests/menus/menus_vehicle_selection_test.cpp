/*
 * Drives the vehicle selection page through its handlers and checks three places where results
 * land: the coins and ownership in the store, the page's own buttons, texts and bars, and the
 * models on the stand. The page is assembled inactive, so a test first writes the store, then
 * opens the page, which reads it, and only then browses, buys or plays a video. Later tests add
 * physics, audio or simulated ad networks around the same page. Payment for a video is followed
 * from the request to the moment the network reports how the video was closed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "cameras/selection_cam_movemoment.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_animation.h"
#include "menus/vehicle_selection.h"
#include "platform/ad_applovin.h"
#include "platform/ad_services.h"
#include "platform/video_ads.h"
#include "tests/menus/menus_fixture.h"

namespace sr::testing {
namespace {

class VehicleSelectionTest : public MenusFixture {
 protected:
  static constexpr int kVehicles = 4;

  // The page is created inactive, before the component is added and its fields are filled, so
  // opening it later meets a fully wired page. The camera movement is switched off for the same
  // reason: a test can then see that opening the page is what starts it.
  VehicleSelectionTest() {
    Scene::BuildScope scope(ActiveScene());
    mainPanel = &Make("MainPanel", nullptr, false);
    modePanel = &Make("ModePanel", nullptr, false);
    stand = &Make("Stand");
    camera = &Make("StandCamera");
    cam = &camera->AddComponent<SelectionCamMovemoment>();
    cam->SetEnabled(false);
    page = &Make("VehiclePanel", nullptr, false);
    v = &page->AddComponent<VehicleSelection>();
    v->camer = camera;
    v->mainPanel = mainPanel;
    v->modeSelectionPanel = modePanel;
    v->selectButton = &Make("Select", page);
    v->buyButton = &Make("Buy", page, false);
    v->notEnoughCashPanel = &Make("NotEnoughCash", page, false);
    v->storePanel = &Make("Store", nullptr, false);
    v->priceText = &MakeText("Price", page);
    v->coinsText = &MakeText("Coins", page);
    v->next = &Make("Next", page);
    v->perivous = &Make("Previous", page, false);
    v->vehicleImage = &Make("Picture", page).AddComponent<Image>();
    v->vehicleAnimator = &Make("PictureArea", page).AddComponent<UiAnimation>();
    v->raceFillBar = &Make("Race", page).AddComponent<Image>();
    v->brakeFillBar = &Make("Brake", page).AddComponent<Image>();
    v->handlingFillBar = &Make("Handling", page).AddComponent<Image>();
    // Each model gets its index as x, so vehicle 2 stands at (2, 0.5, 2). The browsing test relies
    // on these distinct values to see that a change of height leaves x and z alone.
    for (int i = 0; i < kVehicles; ++i) {
      Object& model = Make("Vehicle" + std::to_string(i), stand, false);
      model.GetTransform().SetLocalPosition({float(i), 0.5f, 2.0f});
      v->vehicles.push_back(&model);
      v->vehiclesChidImages.push_back(&Make("Highlight" + std::to_string(i), page, false));
    }
    // These lists run parallel to the models: index 3 means price 9000 and bars of 0.8, 0.9 and
    // 0.4. A change to kVehicles needs an entry in each of them.
    v->prices = {0, 1000, 2500, 9000};
    v->race = {0.2f, 0.4f, 0.6f, 0.8f};
    v->brake = {0.3f, 0.5f, 0.7f, 0.9f};
    v->handling = {0.1f, 0.2f, 0.3f, 0.4f};
  }

  // Activation is what makes the page read coins and ownership, so whatever a test wants read at
  // opening must be stored before this call.
  void Open() { page->SetActive(true); }
  // The result of Find is used unchecked, so the name must belong to an object placed under the
  // page; the store and main panels are not.
  bool Shown(const char* name) { return page->Find(name)->ActiveSelf(); }

  Object* mainPanel = nullptr;
  Object* modePanel = nullptr;
  Object* stand = nullptr;
  Object* camera = nullptr;
  SelectionCamMovemoment* cam = nullptr;
  Object* page = nullptr;
  VehicleSelection* v = nullptr;
};

TEST_F(VehicleSelectionTest, OpeningReadsOwnershipCoinsAndStartsTheStandCamera) {
  store->SetInt(keys::kCoins, 777);
  store->SetInt(keys::Vehicle(2), 1);
  EXPECT_FALSE(v->vehicles[0]->ActiveSelf());
  Open();
  EXPECT_TRUE(v->vehicles[0]->ActiveSelf()) << "vehicle 0 stands ready from creation";
  EXPECT_TRUE(cam->Enabled());
  EXPECT_EQ(v->coins, 777);
  EXPECT_EQ(v->coinsText->GetText(), "777");
  // This test writes no key for vehicle 0, yet it counts as owned, while vehicle 2 is owned
  // because of the stored 1.
  EXPECT_EQ(v->vehiclesUnlocked, (std::vector<bool>{true, false, true, false}));
}

TEST_F(VehicleSelectionTest, FreshStartOwnsOnlyVehicleZeroAndPricesTheRest) {
  Open();
  v->SelectVehicle(0);
  EXPECT_TRUE(Shown("Select"));
  EXPECT_FALSE(Shown("Buy"));
  // Starting at 1 keeps i - 1 a valid index. Vehicle 0 was picked just before, so each pass can
  // also check that the previous highlight went out.
  for (int i = 1; i < kVehicles; ++i) {
    SCOPED_TRACE(i);
    v->SelectVehicle(i);
    EXPECT_FALSE(Shown("Select"));
    EXPECT_TRUE(Shown("Buy"));
    EXPECT_EQ(v->priceText->GetText(), "Buy: " + std::to_string(v->prices[size_t(i)]));
    EXPECT_TRUE(v->vehiclesChidImages[size_t(i)]->ActiveSelf());
    EXPECT_FALSE(v->vehiclesChidImages[size_t(i - 1)]->ActiveSelf());
  }
  EXPECT_FALSE(v->vehicles[3]->ActiveSelf()) << "a thumbnail pick leaves the stand alone";
}

TEST_F(VehicleSelectionTest, BuyingWithExactlyThePriceLeavesZero) {
  // Vehicle 1 costs 1000, so 1000 - 1000 = 0 must be accepted. With the 999 of the next test this
  // pins the limit: a balance equal to the price is enough, one coin less is not.
  store->SetInt(keys::kCoins, 1000);
  Open();
  v->SelectVehicle(1);
  v->BuyVehicle();
  EXPECT_EQ(Stored(keys::kCoins), 0);
  EXPECT_EQ(v->coinsText->GetText(), "0");
  EXPECT_EQ(Stored(keys::Vehicle(1)), 1);
  EXPECT_TRUE(Shown("Select"));
  EXPECT_FALSE(Shown("Buy"));
  EXPECT_FALSE(Shown("NotEnoughCash"));
  EXPECT_EQ(Stored(keys::AchievementAvailable(2)), 0) << "only vehicle 2 earns the achievement";
}

TEST_F(VehicleSelectionTest, ShortOfCoinsShowsThePanelAndStoresNothing) {
  store->SetInt(keys::kCoins, 999);
  Open();
  v->SelectVehicle(1);
  v->BuyVehicle();
  EXPECT_TRUE(Shown("NotEnoughCash"));
  EXPECT_EQ(Stored(keys::kCoins), 999);
  // The key itself must be absent: a refused purchase that wrote 0 would also fail here.
  EXPECT_FALSE(store->HasKey(keys::Vehicle(1)));
  v->CloseNotEnoughCashPanel();
  EXPECT_FALSE(Shown("NotEnoughCash"));
}

TEST_F(VehicleSelectionTest, BuyingVehicleTwoMakesItsAchievementClaimableUnlessClaimed) {
  for (int claimed : {0, 1}) {
    SCOPED_TRACE(claimed);
    // The second pass must not inherit the vehicle bought in the first, nor the achievement it
    // made available.
    store->DeleteAll();
    store->SetInt(keys::kCoins, 2500);
    store->SetInt(keys::AchievementClaimed(2), claimed);
    Open();
    v->SelectVehicle(2);
    v->BuyVehicle();
    EXPECT_EQ(Stored(keys::Vehicle(2)), 1);
    EXPECT_EQ(Stored(keys::AchievementAvailable(2)), claimed ? 0 : 1);
    // Closing the page lets the next pass open it again and so read the refilled 2500 coins,
    // exactly the price of vehicle 2.
    page->SetActive(false);
  }
}

TEST_F(VehicleSelectionTest, CoinsPaidWhileThePageIsOpenAreNotLostByABuy) {
  store->SetInt(keys::kCoins, 100);
  Open();
  store->SetInt(keys::kCoins, 2100);  // the free coins panel paid 2000 meanwhile
  v->SelectVehicle(1);
  v->BuyVehicle();
  // The purchase works from the stored balance, 2100 - 1000 = 1100. Going by the 100 read at
  // opening would have refused it, and writing back a sum based on that 100 would have lost the
  // 2000.
  EXPECT_EQ(Stored(keys::kCoins), 1100);
}

TEST_F(VehicleSelectionTest, BrowsingDropsEachModelOntoTheStandAndStopsAtTheEnds) {
  Open();
  Log::Capture log;
  v->Previous();  // at 0: nothing but the click
  EXPECT_EQ(v->currentVehicle, 0);
  EXPECT_TRUE(v->vehicles[0]->ActiveSelf());
  EXPECT_FALSE(v->perivous->ActiveSelf());

  v->Next();
  EXPECT_EQ(v->currentVehicle, 1);
  EXPECT_FALSE(v->vehicles[0]->ActiveSelf());
  EXPECT_TRUE(v->vehicles[1]->ActiveSelf());
  // Only the height is replaced: vehicle 1 keeps its x of 1 and z of 2, while y goes from 0.5 to
  // the drop height.
  EXPECT_EQ(v->vehicles[1]->GetTransform().LocalPosition(),
            Vec3(1.0f, VehicleSelection::kDropHeight, 2.0f));
  // The model that leaves is raised as well, so it is already in place to drop when the player
  // browses back to it.
  EXPECT_EQ(v->vehicles[0]->GetTransform().LocalPosition(),
            Vec3(0.0f, VehicleSelection::kDropHeight, 2.0f));
  EXPECT_TRUE(v->perivous->ActiveSelf());
  EXPECT_TRUE(v->next->ActiveSelf());
  EXPECT_TRUE(Shown("Buy"));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "1"));

  // Two more steps from 1 reach 3, the last index, where the Next button hides itself just as the
  // other one does at 0.
  v->Next();
  v->Next();
  EXPECT_EQ(v->currentVehicle, 3);
  EXPECT_FALSE(v->next->ActiveSelf());
  v->Next();  // at the last: nothing but the click
  EXPECT_EQ(v->currentVehicle, 3);
  EXPECT_TRUE(v->vehicles[3]->ActiveSelf());

  v->Previous();
  EXPECT_EQ(v->currentVehicle, 2);
  EXPECT_TRUE(v->next->ActiveSelf());
  EXPECT_FALSE(v->vehicles[3]->ActiveSelf());
  v->Previous();
  v->Previous();
  EXPECT_EQ(v->currentVehicle, 0);
  EXPECT_FALSE(v->perivous->ActiveSelf());
  EXPECT_TRUE(v->vehicles[0]->ActiveSelf());
  EXPECT_TRUE(Shown("Select"));
}

TEST_F(VehicleSelectionTest, ArrivingModelsDropOntoTheStandUnderPhysics) {
  PhysicsWorld physics;
  physics.Install(engine);
  Object& floor = Make("Floor", stand);
  floor.GetTransform().SetLocalPosition({0.0f, -0.5f, 0.0f});  // its top is the stand, y 0
  floor.AddComponent<BoxCollider>(Vec3(40.0f, 1.0f, 40.0f));
  for (Object* model : v->vehicles) {
    model->AddComponent<Rigidbody>();
    // The boxes are 1 high, so a model resting on the floor's top at y 0 has its centre at 0.5,
    // the height that the landing checks expect.
    model->AddComponent<BoxCollider>(Vec3(1.0f, 1.0f, 2.0f));
  }
  auto body = [](Object* o) { return o->GetComponent<Rigidbody>(); };
  auto height = [](Object* o) { return o->GetTransform().LocalPosition().y; };
  Open();
  engine.RunSeconds(2.0f);
  EXPECT_NEAR(height(v->vehicles[0]), 0.5f, 0.05f) << "vehicle 0 rests on the stand";

  v->Next();
  Object* arriving = v->vehicles[1];
  // Only the model on show is left to gravity. The one that leaves turns kinematic; otherwise it
  // would fall from its raised position while it waits out of sight.
  EXPECT_FALSE(body(arriving)->IsKinematic());
  EXPECT_TRUE(body(v->vehicles[0])->IsKinematic());
  EXPECT_FLOAT_EQ(height(arriving), VehicleSelection::kDropHeight);
  engine.RunSeconds(0.5f);
  // After half a second the model must be more than 0.5 below the start and still above 1.0, which
  // catches it in mid-air and rules out both a hanging model and a jump straight to the stand.
  EXPECT_LT(height(arriving), VehicleSelection::kDropHeight - 0.5f) << "it falls";
  EXPECT_GT(height(arriving), 1.0f);
  engine.RunSeconds(4.0f);
  EXPECT_NEAR(height(arriving), 0.5f, 0.05f) << "and lands on the stand";
  EXPECT_FLOAT_EQ(height(v->vehicles[0]), VehicleSelection::kDropHeight) << "waits up high";

  v->Previous();
  EXPECT_TRUE(body(arriving)->IsKinematic());
  EXPECT_FALSE(body(v->vehicles[0])->IsKinematic());
  engine.RunSeconds(4.0f);
  EXPECT_NEAR(height(v->vehicles[0]), 0.5f, 0.05f) << "drops again from where it was left";
}

TEST_F(VehicleSelectionTest, BarsMoveFivePercentOfTheWayEachFrame) {
  Open();
  v->raceFillBar->SetFillAmount(0.0f);
  v->SelectVehicle(3);
  engine.Frame(kFrame);  // Start
  const float before = v->raceFillBar->FillAmount();
  engine.Frame(kFrame);
  // Each frame closes a twentieth of the remaining gap, so steps shrink as the bar nears its
  // target: from 0 towards 0.8 it would go to 0.04, then to 0.078. The value is read after the
  // Start frame, so the check doesn't depend on what that frame did.
  EXPECT_NEAR(v->raceFillBar->FillAmount(), before + (0.8f - before) * 0.05f, 1e-6f);
  // After 300 frames the remaining gap is 0.95 to the power 300, about 2e-7 of the first one, far
  // inside the tolerance of 1e-3.
  engine.RunFrames(300);
  EXPECT_NEAR(v->raceFillBar->FillAmount(), 0.8f, 1e-3f);
  EXPECT_NEAR(v->brakeFillBar->FillAmount(), 0.9f, 1e-3f);
  EXPECT_NEAR(v->handlingFillBar->FillAmount(), 0.4f, 1e-3f);
}

TEST_F(VehicleSelectionTest, ContinueRecordsTheVehicleOnShowAndBackReturnsHome) {
  Open();
  v->Next();
  v->Next();
  v->Continue();
  // Two steps from vehicle 0 put vehicle 2 on show, and it is this index that gets stored, not a
  // count or a price.
  EXPECT_EQ(Stored(keys::kCurrentVehicle), 2);
  EXPECT_FALSE(page->ActiveSelf());
  EXPECT_TRUE(modePanel->ActiveSelf());
  Open();
  EXPECT_EQ(v->currentVehicle, 2) << "kept while the menu scene lives";
  v->Back();
  EXPECT_FALSE(page->ActiveSelf());
  EXPECT_TRUE(mainPanel->ActiveSelf());
}

TEST_F(VehicleSelectionTest, VideoResultsPayOnlyWhenFinished) {
  store->SetInt(keys::kCoins, 900);
  Open();
  // Reward 1 is what BuyCoinPack1 leaves pending. Setting it directly tests the result handler
  // without an ad network; it is worth 300 coins, so 900 becomes 1200 once a video finishes.
  v->currentReward = 1;
  Log::Capture log;
  v->HandleShowResult(ShowResult::Failed);
  v->HandleShowResult(ShowResult::Skipped);
  EXPECT_EQ(Stored(keys::kCoins), 900);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "The ad failed to be shown."));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "The ad was skipped before reaching the end."));
  v->HandleShowResult(ShowResult::Finished);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "The ad was successfully shown."));
  EXPECT_EQ(Stored(keys::kCoins), 1200);
  EXPECT_EQ(v->coinsText->GetText(), "1200");
  // Then a purchase: old balance + 300 - price.
  v->SelectVehicle(1);
  v->BuyVehicle();
  EXPECT_EQ(Stored(keys::kCoins), 900 + 300 - 1000);
  // With the reward cleared, a finished video adds nothing and the balance stays at 900 + 300 -
  // 1000 = 200.
  v->currentReward = 0;
  v->HandleShowResult(ShowResult::Finished);
  EXPECT_EQ(Stored(keys::kCoins), 200) << "no prize pending";
}

TEST_F(VehicleSelectionTest, NoVideoReadyPaysNothing) {
  Open();
  v->BuyCoinPack1();
  // The reward is noted as soon as the pack is asked for, but coins follow only from a finished
  // video, so a request that shows nothing leaves the balance at 0.
  EXPECT_EQ(v->currentReward, 1);
  EXPECT_EQ(Stored(keys::kCoins), 0);
}

TEST_F(VehicleSelectionTest, HandlersClickOnceButClosingTheCashPanelIsSilent) {
  AudioSystem audio{AudioSettings{AudioOutput::Null}};
  audio.Install(engine);
  Open();
  struct Case {
    const char* name;
    std::function<void(VehicleSelection&)> handler;
    int clicks;
  };
  // The order matters, as each case starts from the state the last one left. Next moves to 1, the
  // first Previous returns to 0, and the second has nowhere to go yet still clicks. Vehicle 1 is
  // then picked without the coins for it, so the purchase is refused and opens the panel that the
  // next case closes.
  const Case cases[] = {
      {"Next at 0", &VehicleSelection::Next, 1},
      {"Previous", &VehicleSelection::Previous, 1},
      {"Previous at 0", &VehicleSelection::Previous, 1},
      {"SelectVehicle", [](VehicleSelection& p) { p.SelectVehicle(1); }, 1},
      {"BuyVehicle refused", &VehicleSelection::BuyVehicle, 1},
      {"CloseNotEnoughCashPanel", &VehicleSelection::CloseNotEnoughCashPanel, 0},
      {"OpenStore", &VehicleSelection::OpenStore, 1},
      {"Continue", &VehicleSelection::Continue, 1},
      {"Back", &VehicleSelection::Back, 1},
  };
  for (const Case& c : cases) {
    // Counting from just before the call keeps voices still busy with earlier clicks out of the
    // result.
    const int before = audio.BusyVoices();
    c.handler(*v);
    EXPECT_EQ(audio.BusyVoices() - before, c.clicks) << c.name;
  }
}

TEST_F(VehicleSelectionTest, RewardedVideoAsksTheVideoNetworkFirstThenAppLovin) {
  AdServices ads{AdSettings{}};
  ads.Install(engine);
  VideoAds::Initialize("game", true);
  AppLovin::SetSdkKey("key");
  AppLovin::InitializeSdk();
  AppLovin::LoadRewardedInterstitial();
  AdNetworkSim& video = ads.Network(AdNetworkId::VideoAds);
  AdNetworkSim& lovin = ads.Network(AdNetworkId::AppLovin);
  video.CompleteLoadNow();
  lovin.CompleteLoadNow();
  ASSERT_TRUE(VideoAds::IsReady(VideoAds::kRewardedPlacement));
  ASSERT_TRUE(AppLovin::IsIncentInterstitialReady());
  store->SetInt(keys::kCoins, 5);
  Open();

  // Both ready: the video network's video plays and reports to this page.
  v->BuyCoinPack1();
  ASSERT_TRUE(video.OnScreen().has_value());
  EXPECT_FALSE(lovin.OnScreen().has_value());
  ASSERT_TRUE(video.CloseAd(AdClose::Finished));
  EXPECT_EQ(Stored(keys::kCoins), 305);

  // A skipped video pays nothing.
  video.CompleteLoadNow();
  v->BuyCoinPack1();
  // The video on screen is not affected by this. The load finished further down is, and it leaves
  // the network without a video, so the page has to turn to AppLovin.
  video.SetFillForTests(false);  // from here on the video network has nothing to show
  ASSERT_TRUE(video.CloseAd(AdClose::Skipped));
  EXPECT_EQ(Stored(keys::kCoins), 305);

  // Only AppLovin ready: its video plays; its reward never comes back to this page.
  video.CompleteLoadNow();
  ASSERT_FALSE(VideoAds::IsReady(VideoAds::kRewardedPlacement));
  v->BuyCoinPack1();
  ASSERT_TRUE(lovin.OnScreen().has_value());
  ASSERT_TRUE(lovin.CloseAd(AdClose::Finished));
  // The extra frame gives a late reward the chance to arrive before the balance is checked.
  engine.Frame(kFrame);
  EXPECT_EQ(Stored(keys::kCoins), 305);

  // Neither ready: nothing at all.
  const int shows = video.ShowCount() + lovin.ShowCount();
  v->BuyCoinPack1();
  EXPECT_EQ(video.ShowCount() + lovin.ShowCount(), shows);
}

TEST_F(VehicleSelectionTest, AVideoClosingAfterThePageIsGoneIsIgnored) {
  AdServices ads{AdSettings{}};
  ads.Install(engine);
  VideoAds::Initialize("game", true);
  AdNetworkSim& video = ads.Network(AdNetworkId::VideoAds);
  video.CompleteLoadNow();
  Open();
  v->BuyCoinPack1();
  ASSERT_TRUE(video.OnScreen().has_value());
  // From here on v and page point at destroyed objects, so only the store may be examined. The
  // network still closes its video normally; the result must simply not reach the page that asked
  // for it.
  engine.Scenes().LoadSceneNow(2);  // the page goes with its scene
  EXPECT_TRUE(video.CloseAd(AdClose::Finished));
  EXPECT_EQ(Stored(keys::kCoins), 0);
}

}  // namespace
}  // namespace sr::testing
