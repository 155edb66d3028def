// Full-screen ads in the real scenes, for a returning player online: the game starts from the
// start-up scene (which sets up the ad networks), every network fills, and the internet check
// answers from a loopback server. The ad the menu asks for as modes 1 and 2 load comes up over
// the new level and holds it; an interstitial still up after a result's Restart holds the new
// level for as long as it stays, and the level goes on when its close control is tapped; and
// the level loads have Chartboost cache the game-end location.

#include "ads/ad_mob_qx.h"
#include "ads/ads_ids_qx.h"
#include "ads/chart_boost_generic.h"
#include "ads/lovin_qx.h"
#include "engine/net/reachability.h"
#include "platform/ad_chartboost.h"
#include "platform/ad_network_sim.h"
#include "platform/internet_check.h"
#include "tests/support/gamescene_fixture.h"
#include "tests/support/loopback_server.h"

namespace sr::testing {
namespace {

// The close control of the full-screen test ad, in the 1280x720 layout.
constexpr Vec2 kCloseButton{1150, 650};

class GameplayAds : public GameplaySceneFixture {
 protected:
  GameplayAds() {
    ResetAdStatics();
    Reachability::SetOverride(true);
    check.Install(engine);
    for (AdNetworkId id : {AdNetworkId::Chartboost, AdNetworkId::AdMob, AdNetworkId::AppLovin,
                           AdNetworkId::VideoAds})
      ads.Network(id).SetFillForTests(true);
    engine.Scenes().Register(kStartupScene, "Startup", BuildStartupScene);
    engine.Scenes().Register(kMenuScene, "Menu", BuildMenuScene);
    // A returning player: the notice answered, the first game end (and its ads) behind them.
    store->SetInt(keys::kPrivacyPolicy, 1);
    store->SetInt(keys::kAdsShow, 1);
    store->SetInt(keys::kCoinsMode, 1);
  }
  ~GameplayAds() override {
    // Handles held in process-wide values go while their service is still there.
    ResetAdStatics();
    check.Uninstall();
  }
  static void ResetAdStatics() {
    AdsIds_QX::ResetForTests();
    AdMob_QX::ResetForTests();
    Lovin_QX::ResetForTests();
    ChartBoostGeneric::ResetForTests();
  }

  /// The start-up scene, on to the menu, with the networks' first ads loaded meanwhile.
  void StartGame() {
    engine.Scenes().LoadSceneNow(kStartupScene);
    Run(3.5f);
    ASSERT_EQ(Active().BuildIndex(), kMenuScene);
    Run(3.0f);
    // The menu's own placement has had its answer: the frames here run far faster than the
    // seconds a player spends on the menu, and a check asked for while one runs is refused.
    ASSERT_TRUE(test::PumpUntil(engine, [&] { return !check.Running(); }));
  }
  bool Held() {
    return engine.GetTime().TimeScale() == 0.0f && GameManager::instance &&
           !Gm().vehicleObj->ActiveSelf() && !Shown("Canvas/PausePanel");
  }
  /// Frames until a full-screen ad is up (the internet check answers on its own thread).
  bool AdComesUp() {
    return test::PumpUntil(engine, [&] { return ads.Covering(); });
  }
  /// Taps the ad's close control as a player does.
  void CloseAdByTap() {
    ui.TapAt(kCloseButton);
    engine.Frame(kFrame);
    engine.Frame(kFrame);
  }

  // Answers as a phone's network does, a moment later: after the scene that asked has gone.
  test::LoopbackServer server{[this](httplib::Server& s) {
    s.Get("/generate_204", [this](const httplib::Request&, httplib::Response& res) {
      server.WaitForStop(std::chrono::milliseconds(250));
      res.status = 204;
    });
  }};
  InternetCheck check{
      InternetCheck::Options{server.Url("/generate_204"), std::chrono::milliseconds(3000), 204}};
};

TEST_F(GameplayAds, TheAdAskedForAsTheCoinsModeLoadsHoldsTheNewLevelUntilItCloses) {
  StartGame();
  // Chartboost holds an ad at "Static", as an earlier level load leaves it: the loading
  // panel's own placement shows that one, and the Selection placement (whose answer comes
  // once the menu has gone) brings AdMob's after it.
  Chartboost::CacheInterstitial("Static");
  Run(1.5f);
  ASSERT_TRUE(Chartboost::HasInterstitial("Static"));
  At("Canvas/ModePanel").SetActive(true);
  ASSERT_TRUE(Press("Canvas/ModePanel/CoinsMode"));
  EXPECT_TRUE(ads.Network(AdNetworkId::Chartboost).OnScreen()) << "the loading panel's ad";
  ASSERT_TRUE(test::PumpUntil(engine, [&] {
    return ads.Network(AdNetworkId::AdMob).OnScreen().has_value();
  })) << "the Selection placement shows its ad";
  engine.RunFrames(10, kFrame);
  ASSERT_EQ(Active().BuildIndex(), kGameplayScene) << "over the new level";
  EXPECT_TRUE(Held());
  const std::string clock = TextAt("Canvas/HUD/Timer/Text");
  engine.RunFrames(20 * 60, kFrame);
  EXPECT_TRUE(Held());
  EXPECT_EQ(TextAt("Canvas/HUD/Timer/Text"), clock);
  for (int ad = 0; ad < 2 && ads.Covering(); ++ad) CloseAdByTap();
  EXPECT_FALSE(ads.Covering());
  EXPECT_EQ(engine.GetTime().TimeScale(), 1.0f);
  Run(kCountdown + 0.5f);
  EXPECT_TRUE(Shown("Canvas/HUD")) << "the countdown ran, the level is on";
}

TEST_F(GameplayAds, AnInterstitialUpAfterARestartHoldsTheNewLevelForItsThirtyOneSeconds) {
  StartGame();
  ChooseCareer(0);
  Load();
  Run(kCountdown + 3.0f);
  Gm().MissionFail();
  Run(2.5f);
  ASSERT_TRUE(Press("Canvas/MissionFail/Card/Buttons/Restart"));
  ASSERT_TRUE(AdComesUp()) << "the game-end placement shows its ad";
  engine.Frame(kFrame);
  ASSERT_EQ(Gm().currentLevel, 0);
  EXPECT_TRUE(Held());
  EXPECT_FALSE(engine.GetInput().HasFocus()) << "the ad has the app's focus";
  engine.RunFrames(31 * 60, kFrame);
  EXPECT_TRUE(Held());
  EXPECT_FALSE(Shown("Canvas/HUD")) << "the new level's countdown has not run";
  CloseAdByTap();
  EXPECT_TRUE(engine.GetInput().HasFocus());
  EXPECT_EQ(engine.GetTime().TimeScale(), 1.0f);
  Run(kCountdown + 0.5f);
  ASSERT_TRUE(Shown("Canvas/HUD"));
  EXPECT_EQ(TextAt("Canvas/Count"), "Go");
  ASSERT_TRUE(Press("Canvas/HUD/DrivingHud/Pause")) << "the level takes its controls again";
  EXPECT_TRUE(Shown("Canvas/PausePanel"));
}

TEST_F(GameplayAds, ALevelLoadHasChartboostCacheTheGameEndLocation) {
  StartGame();
  ASSERT_FALSE(Chartboost::HasInterstitial("GameLoopEnd") || Chartboost::IsCaching("GameLoopEnd"))
      << "nothing before the first level load asks for it";
  store->SetInt(keys::kMode, 0);
  At("Canvas/LevelPanel").SetActive(true);
  engine.RunFrames(30, kFrame);
  ASSERT_TRUE(Press("Canvas/LevelPanel/Level0"));
  EXPECT_TRUE(Chartboost::HasInterstitial("GameLoopEnd") || Chartboost::IsCaching("GameLoopEnd"));
  // Frames, not game seconds: the load's own interstitial may hold the level meanwhile.
  engine.RunFrames(180, kFrame);
  ASSERT_EQ(Active().BuildIndex(), kGameplayScene);
  EXPECT_TRUE(Chartboost::HasInterstitial("GameLoopEnd")) << "cached for the level's end";
}

}  // namespace
}  // namespace sr::testing
