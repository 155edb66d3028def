/*
 * Exercises the small ad components one at a time: the loading panel that removes itself, the gate
 * that holds placements back, and the button handlers that show, hide or cache ads. Handlers are
 * called as plain methods, and a requested ad stays pending until the test completes the load,
 * which lets one test see both the "not ready" and the "ready" path. Destruction, a scene change
 * and a component's start step need a frame, so the tests run one before checking them.
 */
#include <gtest/gtest.h>

#include "ads/ad_loading_panel.h"
#include "ads/ads_shown_gate.h"
#include "ads/ads_test_qx.h"
#include "ads/adsoff.h"
#include "ads/destroy_ads_load_pannel.h"
#include "ads/show_ads_qx.h"
#include "ads_fixture.h"
#include "engine/core/log.h"
#include "platform/ad_admob_banner.h"
#include "saved/saved_keys.h"

namespace sr::testing {
namespace {

TEST_F(AdsTest, LoadingPanelRemovesItselfAfterEveryEnable) {
  Object* panel = BuildAdLoadingPanel(w.Active());
  ASSERT_NE(panel, nullptr);
  EXPECT_NE(panel->GetComponent<DestroyAdsLoadPannel>(), nullptr);
  // The reference turns false once the panel is destroyed, where the raw pointer would dangle.
  ObjectRef ref(panel);
  // The two runs bracket the panel's life of 0.3 s: it is still there at 0.25 s and gone at 0.35
  // s.
  w.engine.RunSeconds(0.25f);
  EXPECT_TRUE(ref);
  w.engine.RunSeconds(0.1f);
  EXPECT_FALSE(ref);
}

TEST_F(AdsTest, AdsOffAndTheTestScreenButtons) {
  Object& ad = w.Make("Ad");
  Object& host = w.Make("Buttons");
  host.AddComponent<adsoff>().ads = &ad;
  host.GetComponent<adsoff>()->adsfalse();
  EXPECT_FALSE(ad.ActiveSelf());

  AdsTest_QX& test = host.AddComponent<AdsTest_QX>();
  // The main menu starts hidden and the selection panel shown, so the first button has to change
  // both.
  Object& mainMenu = w.Make("MainMenuPannel", false);
  Object& selection = w.Make("selectionPannel");
  test.MainMenuPannel = &mainMenu;
  test.selectionPannel = &selection;
  test.BtnMainMenu();
  EXPECT_TRUE(mainMenu.ActiveSelf());
  EXPECT_FALSE(selection.ActiveSelf());
  test.BtnSelection();
  EXPECT_FALSE(mainMenu.ActiveSelf());
  EXPECT_TRUE(selection.ActiveSelf());
  test.BtnGamePlay();
  // The scene changes during a frame, not inside the button call. Afterwards only the active
  // scene's name is read, since the objects made above belonged to the scene before.
  w.Frame();
  EXPECT_EQ(w.Active().Name(), "GamePlay");
}

TEST_F(AdsTest, TheGateHoldsItsPlacementsBackUntilAdsAreOn) {
  Object& panel = w.Make("Loading", false);
  panel.AddComponent<AdsShownGate>();
  // The placement starts inactive, so the gate has to switch it on itself. The gate reads kAdsShow
  // when its panel is enabled, which is why the panel is closed and opened again after the value
  // is stored.
  Object& placement = w.Make("Interstitial", false);
  placement.SetParent(&panel);
  panel.SetActive(true);
  EXPECT_FALSE(placement.ActiveSelf()) << "a new player: no ads yet";
  panel.SetActive(false);
  w.Store(keys::kAdsShow, 1);
  panel.SetActive(true);
  EXPECT_TRUE(placement.ActiveSelf()) << "after the first game end";
}

class ShowAdsTest : public AdsTest {
 protected:
  // Both indicators are set before any frame runs. A test that needs the component's start step
  // runs a frame after this call.
  ShowAds_QX& Buttons() {
    Object& o = w.Make("ShowAds");
    ShowAds_QX& b = o.AddComponent<ShowAds_QX>();
    b.simple = &w.Make("Simple");
    b.rewarded = &w.Make("Rewarded");
    return b;
  }
};

TEST_F(ShowAdsTest, StartCachesChartboostWhereNothingIsCached) {
  Chartboost::CacheInterstitial("Static");
  w.Net(AdNetworkId::Chartboost).CompleteLoadNow();
  Log::Capture log;
  Buttons();
  w.Frame();
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Cache ChartBoost MM Start"));
  for (const char* at : {"MainMenuEnd", "MainMenuStart", "GameLoopEnd"})
    EXPECT_TRUE(Chartboost::IsCaching(at)) << at;
  EXPECT_TRUE(Chartboost::HasInterstitial("Static"));
  // One request was made by hand for "Static" and three by the start step. "Static" was already
  // cached and is not asked for again, which would have made five.
  EXPECT_EQ(w.Net(AdNetworkId::Chartboost).LoadRequests(), 4);
}

TEST_F(ShowAdsTest, ChartBoostButtonShowsOrCachesWithItsLogLines) {
  ShowAds_QX& b = Buttons();
  w.Frame();
  Log::Capture log;
  b.ChartBoost();
  EXPECT_TRUE(log.Contains(LogLevel::Info, "ChartBoost MainMenuStart"));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "ChartBoost not available MainMenuStart"));
  // The start step had already requested this ad, but the load was still pending at the first
  // press. Completing it here lets the second press show it.
  w.Net(AdNetworkId::Chartboost).CompleteLoadNow();
  log.Clear();
  b.ChartBoost();
  EXPECT_TRUE(log.Contains(LogLevel::Info, "ChartBoost Shown MainMenuStart"));
  EXPECT_EQ(w.OnScreen(AdNetworkId::Chartboost), "MainMenuStart");
}

TEST_F(ShowAdsTest, IndicatorButtonsAndTheDefaultVideo) {
  ShowAds_QX& b = Buttons();
  b.ShowVungle();
  EXPECT_FALSE(b.simple->ActiveSelf());
  EXPECT_FALSE(b.rewarded->ActiveSelf());
  b.EnableRewarded();
  EXPECT_TRUE(b.rewarded->ActiveSelf());
  b.EnableSimple();
  b.VungleRewarded();
  EXPECT_FALSE(b.simple->ActiveSelf());

  b.ShowVideoAd();  // nothing ready: the simple indicator stays off
  EXPECT_FALSE(b.simple->ActiveSelf());
  VideoAds::Initialize("id", false);
  w.Net(AdNetworkId::VideoAds).CompleteLoadNow();
  // The indicator was off just before this press, so finding it on ties it to a video that really
  // showed.
  b.ShowVideoAd();
  EXPECT_TRUE(b.simple->ActiveSelf());
  EXPECT_EQ(w.OnScreen(AdNetworkId::VideoAds), "video");
}

TEST_F(ShowAdsTest, BannerButtonsReachTheAdaptersBanners) {
  ShowAds_QX& b = Buttons();
  AdMob_QX::MapBannerSettings();
  b.AdMobBanner();
  // The banner becomes visible only when its load completes, not when the button is pressed.
  w.Net(AdNetworkId::AdMob).CompleteLoadNow();
  ASSERT_TRUE(AdMob_QX::bannerView);
  EXPECT_TRUE(AdMob_QX::bannerView->IsVisible());
  b.HideAdMobBanner();
  EXPECT_FALSE(AdMob_QX::bannerView->IsVisible());
  b.DestroyAdMobBanner();
  w.Frame();
  // Destroying the banner removes its object on the screen, while bannerView stays set and can
  // still be asked.
  EXPECT_EQ(AdMob_QX::bannerView->ScreenObject(), nullptr);

  AppLovin::InitializeSdk();
  b.ShowAppLovinBanner();
  w.Net(AdNetworkId::AppLovin).CompleteLoadNow();
  EXPECT_TRUE(AppLovin::IsBannerVisible());
  b.DestroyAppLovinBanner();
  EXPECT_TRUE(AppLovin::IsBannerVisible()) << "destroy does nothing";
  b.HideAppLovinBanner();
  EXPECT_FALSE(AppLovin::IsBannerVisible());
}

TEST_F(ShowAdsTest, InterstitialButtonsShowOnlyReadyAds) {
  ShowAds_QX& b = Buttons();
  AppLovin::InitializeSdk();
  b.ShowAppLovin();
  b.AdMobInterstitial();  // not ready: asks AdMob for one
  EXPECT_EQ(w.Net(AdNetworkId::AdMob).LoadRequests(), 1);
  // AppLovin's ad has to be requested here by the test; AdMob's was requested by its own button
  // above. Completing the loads then makes both ready.
  AppLovin::PreloadInterstitial();
  w.CompleteLoads();
  b.ShowAppLovin();
  b.AdMobInterstitial();
  // Each simulated network keeps its own screen state, so two ads can be up at once.
  EXPECT_TRUE(w.Net(AdNetworkId::AppLovin).OnScreen());
  EXPECT_TRUE(w.Net(AdNetworkId::AdMob).OnScreen());
}

}  // namespace
}  // namespace sr::testing
