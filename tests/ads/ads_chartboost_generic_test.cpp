/*
 * Checks how a ChartBoostGeneric placement picks a full-screen ad from its call type. A test first
 * makes some network ads ready, then activates a placement, which asks for the Chartboost
 * locations and tries to show an ad during activation itself, except for the first main-menu one.
 * Results are read from show counts, which add up over a whole test, and from the slot on screen.
 * The flags firstEnd and firstTimeOnMainMenu are static and carry over from one placement to the
 * next, so the order of placements inside a test matters.
 */
#include <gtest/gtest.h>

#include "ads_fixture.h"

namespace sr::testing {
namespace {

class ChartBoostGenericTest : public AdsTest {
 protected:
  // The object starts inactive so that CallTypeName is set before activation runs the placement
  // with it.
  ChartBoostGeneric& Placement(CallType type) {
    Object& o = w.Make("Placement", false);
    ChartBoostGeneric& p = o.AddComponent<ChartBoostGeneric>();
    p.CallTypeName = type;
    o.SetActive(true);
    return p;
  }
  // AdMob and AppLovin each hold an interstitial; Chartboost holds none.
  void ReadyAdMobAndAppLovin() {
    AdMob_QX::RequestInterstitial();
    AppLovin::InitializeSdk();
    AppLovin::PreloadInterstitial();
    w.Net(AdNetworkId::AdMob).CompleteLoadNow();
    w.Net(AdNetworkId::AppLovin).CompleteLoadNow();
  }
  void CloseAll() {
    // Ids 0 to 3 cover the four networks; the result is ignored because some have no ad to close.
    for (int i = 0; i < 4; ++i) w.Net(AdNetworkId(i)).CloseAd(AdClose::Finished);
  }
};

TEST_F(ChartBoostGenericTest, CreationCachesTheFourLocations) {
  Placement(CallType::Pause);
  for (const char* at : {"MainMenuEnd", "MainMenuStart", "Static", "GameLoopEnd"})
    EXPECT_TRUE(Chartboost::IsCaching(at)) << at;
  EXPECT_EQ(w.Net(AdNetworkId::Chartboost).LoadRequests(), 4);
  Placement(CallType::Pause);  // a second one asks only where nothing is cached or coming
  EXPECT_EQ(w.Net(AdNetworkId::Chartboost).LoadRequests(), 4);
}

TEST_F(ChartBoostGenericTest, GameEndPlacementsAlternateBetweenTheTwoOrders) {
  ReadyAdMobAndAppLovin();
  Placement(CallType::GameEnd);
  EXPECT_EQ(w.Shows(AdNetworkId::AppLovin), 1) << "order A asks AppLovin first";
  EXPECT_EQ(w.Shows(AdNetworkId::AdMob), 0);
  // The flag starts true, selects order A and is flipped for the next game end.
  EXPECT_FALSE(ChartBoostGeneric::firstEnd);
  CloseAll();

  // Order A used up AppLovin's ad, so both networks are loaded again to leave order B a real
  // choice.
  ReadyAdMobAndAppLovin();
  Placement(CallType::GameEnd);
  EXPECT_EQ(w.Shows(AdNetworkId::AdMob), 1) << "order B asks AdMob first";
  // This is still the single show from order A.
  EXPECT_EQ(w.Shows(AdNetworkId::AppLovin), 1);
  EXPECT_TRUE(ChartBoostGeneric::firstEnd);
}

TEST_F(ChartBoostGenericTest, GameEndShowsChartboostFirstWhenCached) {
  ReadyAdMobAndAppLovin();
  Chartboost::CacheInterstitial("GameLoopEnd");
  w.Net(AdNetworkId::Chartboost).CompleteLoadNow();
  Placement(CallType::GameEnd);
  EXPECT_EQ(w.OnScreen(AdNetworkId::Chartboost), "GameLoopEnd");
  EXPECT_EQ(w.Shows(AdNetworkId::AppLovin) + w.Shows(AdNetworkId::AdMob), 0);
  EXPECT_TRUE(ChartBoostGeneric::firstEnd) << "the orders only alternate without Chartboost";
}

TEST_F(ChartBoostGenericTest, FirstMainMenuPlacementWaitsItsDelay) {
  ReadyAdMobAndAppLovin();
  Chartboost::CacheInterstitial("MainMenuStart");
  w.Net(AdNetworkId::Chartboost).CompleteLoadNow();
  ChartBoostGeneric& first = Placement(CallType::MainMenu);
  EXPECT_FALSE(ChartBoostGeneric::firstTimeOnMainMenu);
  // Stops 0.1 s short of the delay; the later 0.2 s step ends 0.1 s past it.
  w.engine.RunSeconds(first.delay - 0.1f);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(w.Shows(AdNetworkId(i)), 0);
  w.engine.RunSeconds(0.2f);
  EXPECT_EQ(w.OnScreen(AdNetworkId::Chartboost), "MainMenuStart");
  CloseAll();

  // Later main-menu placements act at once, with what the creation step cached meanwhile.
  Placement(CallType::MainMenu);
  EXPECT_EQ(w.OnScreen(AdNetworkId::Chartboost), "MainMenuEnd");
  EXPECT_EQ(w.Shows(AdNetworkId::AppLovin), 0);
}

TEST_F(ChartBoostGenericTest, SelectionUsesOrderBAndPauseOrderA) {
  ReadyAdMobAndAppLovin();
  Placement(CallType::Selection);
  EXPECT_EQ(w.Shows(AdNetworkId::AdMob), 1);
  EXPECT_TRUE(Chartboost::IsCaching("Static"));
  CloseAll();
  // AppLovin's ad is still unused here, because order B stopped at AdMob.
  Placement(CallType::Pause);
  EXPECT_EQ(w.Shows(AdNetworkId::AppLovin), 1);
}

TEST_F(ChartBoostGenericTest, OrderAEndsWithTheVideoNetwork) {
  VideoAds::Initialize("id", false);
  AppLovin::InitializeSdk();
  w.Net(AdNetworkId::VideoAds).CompleteLoadNow();
  // Only the video network has an ad, so order A leaves one new load request at AppLovin and one
  // at AdMob on its way there.
  int preloads = AppLovin::InterstitialLoadRequests();
  ChartBoostGeneric::OrderA();
  EXPECT_EQ(AppLovin::InterstitialLoadRequests(), preloads + 1);
  EXPECT_EQ(w.Net(AdNetworkId::AdMob).LoadRequests(), 1) << "AdMob was asked";
  EXPECT_EQ(w.Shows(AdNetworkId::VideoAds), 1);
}

}  // namespace
}  // namespace sr::testing
