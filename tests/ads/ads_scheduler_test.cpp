/*
 * Checks which network a placement picks and what it does to the shared ad state. Most tests call
 * AdsCall, AdSequence or ShowGameEndAd directly on a placement built inactive, which stands for
 * the moment after a positive internet check. The outcome depends on the location, the saved
 * kAdsShow value, the networks' ready ads and the statics in AdsIds_QX: counter, promotion switch
 * and four priority slots. Those statics belong to no single placement, so a test sets the ones it
 * relies on before the call. The last test enables its placement for real, with the network forced
 * offline.
 */
#include <gtest/gtest.h>

#include <string>

#include "ads/ad_loading_panel.h"
#include "ads/ads_caller_qx.h"
#include "ads_fixture.h"
#include "saved/saved_keys.h"

namespace sr::testing {
namespace {

constexpr int kNone = -1;  // no network showed an ad

// Which network showed the one ad of a placement, or kNone; fails when more than one did.
int ShownNetwork(AdsWorld& w) {
  // A failed expectation does not end the loop: if networks 0 and 2 both showed an ad, the test
  // fails and 2 is returned.
  int shown = kNone;
  for (int i = 0; i < 4; ++i) {
    if (w.Shows(AdNetworkId(i)) == 0) continue;
    EXPECT_EQ(shown, kNone) << "two networks showed an ad";
    EXPECT_EQ(w.Shows(AdNetworkId(i)), 1);
    shown = i;
  }
  return shown;
}

AdsCaller_QX& MakePlacement(AdsWorld& w, AdLocation at) {
  // Built inactive, so the enable step (and its internet check) does not run here.
  Object& o = w.Make("AdsCaller", false);
  AdsCaller_QX& caller = o.AddComponent<AdsCaller_QX>();
  caller.adLocation = at;
  caller.AdLoadingPannel = BuildAdLoadingPanel;
  return caller;
}

// The first four fields are set before AdsCall, the others are compared after it. For example,
// Selection with adsShow 1, adsCount 5 and promotion on must show Chartboost at "Static", leave
// adsShow at 1 and raise adsCount to 6.
struct DecisionRow {
  AdLocation at;
  int adsShow;
  int adsCount;
  bool cbPromotion;
  int network;           // AdNetworkId shown, or kNone
  std::string location;  // Chartboost location, when Chartboost showed
  int adsShowAfter;
  int adsCountAfter;
  bool muted;  // global volume set to 0
};

// Every network has an ad ready, so the row's order alone decides who shows.
TEST(AdsCaller, DecisionTableAfterAPositiveCheck) {
  const int kChartboost = int(AdNetworkId::Chartboost), kAdMob = int(AdNetworkId::AdMob),
            kVideo = int(AdNetworkId::VideoAds);
  // The rows cover each location's own rule. With ads on, MainMenu shows nothing at counter 0 but
  // raises it to 1, and from a higher counter shows an ad and leaves it alone. Selection needs ads
  // on and adds one per run. Pause never moves the counter and mutes even with ads off. GameEnd
  // turns ads on and adds one; with ads off it shows nothing at counter 0, yet already shows an ad
  // at counter 2.
  const DecisionRow rows[] = {
      {AdLocation::MainMenu, 0, 0, false, kNone, "", 0, 0, false},
      {AdLocation::MainMenu, 0, 4, true, kNone, "", 0, 4, false},
      {AdLocation::MainMenu, 1, 0, true, kNone, "", 1, 1, false},
      {AdLocation::MainMenu, 1, 2, false, kAdMob, "", 1, 2, false},
      {AdLocation::MainMenu, 1, 2, true, kChartboost, "MainMenuEnd", 1, 2, false},
      {AdLocation::Selection, 0, 3, true, kNone, "", 0, 3, false},
      {AdLocation::Selection, 1, 0, false, kAdMob, "", 1, 1, false},
      {AdLocation::Selection, 1, 5, true, kChartboost, "Static", 1, 6, false},
      {AdLocation::Pause, 0, 1, true, kNone, "", 0, 1, true},
      {AdLocation::Pause, 1, 0, true, kVideo, "", 1, 0, true},
      {AdLocation::GameEnd, 0, 0, true, kNone, "", 1, 1, false},
      {AdLocation::GameEnd, 0, 2, false, kAdMob, "", 1, 3, false},
      {AdLocation::GameEnd, 1, 0, false, kAdMob, "", 1, 1, false},
      {AdLocation::GameEnd, 1, 7, true, kChartboost, "GameLoopEnd", 1, 8, false},
  };
  for (const DecisionRow& row : rows) {
    SCOPED_TRACE(::testing::Message()
                 << "location " << int(row.at) << ", AdsShow " << row.adsShow << ", adsCount "
                 << row.adsCount << ", CB " << row.cbPromotion);
    // A new world for each row keeps the shows counted in one row out of the next. The AdsIds_QX
    // values are statics outside the world, so they are written again for each row.
    AdsWorld w;
    w.ReadyAll();
    w.Store(keys::kAdsShow, row.adsShow);
    AdsIds_QX::adsCount = row.adsCount;
    AdsIds_QX::CB_Promotion = row.cbPromotion;
    AdsCaller_QX& caller = MakePlacement(w, row.at);

    caller.AdsCall();

    EXPECT_EQ(ShownNetwork(w), row.network);
    // Only Chartboost rows name a location; the other rows leave it empty and have nothing to
    // compare.
    if (row.network == int(AdNetworkId::Chartboost)) {
      EXPECT_EQ(w.OnScreen(AdNetworkId::Chartboost), row.location);
    }
    EXPECT_EQ(w.Stored(keys::kAdsShow), row.adsShowAfter);
    EXPECT_EQ(AdsIds_QX::adsCount, row.adsCountAfter);
    EXPECT_EQ(w.Volume(), row.muted ? 0.0f : 1.0f);
  }
}

TEST_F(AdsTest, FirstMainMenuPlacementOfARunOnlyArmsTheNextOne) {
  w.ReadyAll();
  w.Store(keys::kAdsShow, 1);
  AdsCaller_QX& caller = MakePlacement(w, AdLocation::MainMenu);
  // The counter starts at 0, so this call only raises it to 1. The second call on the same
  // placement finds 1 and may show an ad.
  caller.AdsCall();
  EXPECT_EQ(ShownNetwork(w), kNone);
  EXPECT_EQ(AdsIds_QX::adsCount, 1);
  EXPECT_TRUE(caller.isMainMenuEnd);
  caller.AdsCall();
  EXPECT_EQ(ShownNetwork(w), int(AdNetworkId::AdMob));
}

TEST_F(AdsTest, ChainWithAdMobInEverySlotAndNoAdAsksFourTimesThenStops) {
  // Slot value 1 selects AdMob, and no ad has been made ready. Each slot therefore fails in turn
  // and moves count one further, from 0 to 4.
  AdsIds_QX::AdPriority0 = AdsIds_QX::AdPriority1 = AdsIds_QX::AdPriority2 =
      AdsIds_QX::AdPriority3 = 1;
  AdsCaller_QX& caller = MakePlacement(w, AdLocation::GameEnd);
  // AdSequence is called here without AdsCall before it, so the test sets the location flag by
  // hand.
  caller.isGameLoopEnd = true;
  AdNetworkSim& admob = w.Net(AdNetworkId::AdMob);

  caller.AdSequence();
  // Each "not ready" answer asks AdMob for a new interstitial.
  EXPECT_EQ(admob.LoadRequests(), 4);
  EXPECT_EQ(caller.count, 4);
  EXPECT_EQ(ShownNetwork(w), kNone);

  // A spent chain asks no network again.
  caller.AdSequence();
  EXPECT_EQ(admob.LoadRequests(), 4);
  EXPECT_EQ(caller.count, 4);
}

TEST_F(AdsTest, ChainSlotWithoutANetworkShowsNothingAndKeepsCount) {
  w.ReadyAll();
  // Both totals are read after ReadyAll, so that requests made during setup are not blamed on the
  // chain.
  int admobLoads = w.Net(AdNetworkId::AdMob).LoadRequests();
  int lovinLoads = AppLovin::InterstitialLoadRequests();
  // No network belongs to slot value 4. Unlike a network without a ready ad, such a slot ends the
  // chain: later slots are not tried, though every network has an ad, and count stays 0.
  AdsIds_QX::AdPriority0 = 4;
  AdsCaller_QX& caller = MakePlacement(w, AdLocation::GameEnd);
  caller.isGameLoopEnd = true;
  caller.AdSequence();
  EXPECT_EQ(ShownNetwork(w), kNone);
  EXPECT_EQ(caller.count, 0);
  EXPECT_EQ(w.Net(AdNetworkId::AdMob).LoadRequests(), admobLoads);
  EXPECT_EQ(AppLovin::InterstitialLoadRequests(), lovinLoads);
}

TEST_F(AdsTest, ChainSkipsChartboostWithoutPromotionAndResetsCountWhenAnAdShows) {
  w.ReadyAll();
  AdsIds_QX::CB_Promotion = false;
  AdsCaller_QX& caller = MakePlacement(w, AdLocation::GameEnd);
  caller.isGameLoopEnd = true;
  caller.AdSequence();
  EXPECT_EQ(ShownNetwork(w), int(AdNetworkId::AdMob));
  // Chartboost had an ad ready too, but with the promotion off the chain went past it. Once an ad
  // shows, count is back at 0 and does not keep the slot reached.
  EXPECT_EQ(caller.count, 0);
}

TEST_F(AdsTest, ChainAsksAppLovinToPreloadAndFallsThroughToTheNextSlot) {
  VideoAds::Initialize("id", false);
  // Starting the SDK requests no interstitial by itself, so the single request counted below comes
  // from the chain.
  AppLovin::InitializeSdk();
  w.CompleteLoads();  // only the video network has an ad
  // Slot value 3 selects AppLovin, which has nothing loaded. The chain asks it to load one for
  // later and goes on in the same call until the video network shows its ad.
  AdsIds_QX::AdPriority0 = 3;
  AdsCaller_QX& caller = MakePlacement(w, AdLocation::GameEnd);
  caller.isGameLoopEnd = true;
  caller.AdSequence();
  EXPECT_EQ(AppLovin::InterstitialLoadRequests(), 1);
  EXPECT_EQ(ShownNetwork(w), int(AdNetworkId::VideoAds));
  EXPECT_EQ(caller.count, 0);
}

TEST_F(AdsTest, PauseOrderIsVideoThenAppLovinThenAdMob) {
  w.Store(keys::kAdsShow, 1);
  w.ReadyAll();
  // Use up the video network's ad, then AppLovin's: each next placement goes one further.
  const AdNetworkId expected[] = {AdNetworkId::VideoAds, AdNetworkId::AppLovin, AdNetworkId::AdMob};
  for (AdNetworkId id : expected) {
    AdsCaller_QX& caller = MakePlacement(w, AdLocation::Pause);
    caller.AdsCall();
    EXPECT_TRUE(w.Net(id).OnScreen()) << int(id);
    w.Net(id).CloseAd(AdClose::Finished);
  }
}

TEST_F(AdsTest, ShowGameEndAdUsesTheFixedOrderAndLeavesTheCountersAlone) {
  w.ReadyAll();
  AdsIds_QX::CB_Promotion = true;
  AdsCaller_QX& caller = MakePlacement(w, AdLocation::GameEnd);
  // Shows an ad although kAdsShow and adsCount are both 0, a state in which AdsCall at GameEnd
  // shows none.
  caller.ShowGameEndAd();
  EXPECT_EQ(w.OnScreen(AdNetworkId::Chartboost), "GameLoopEnd");
  caller.ShowGameEndAd();  // Chartboost's is used up: the video network's default is next
  EXPECT_EQ(w.Shows(AdNetworkId::VideoAds), 1);
  // Finding no Chartboost ad, the second call also asked for a new one at the same location before
  // it went on to the video network.
  EXPECT_TRUE(Chartboost::IsCaching("GameLoopEnd"));
  EXPECT_EQ(w.Stored(keys::kAdsShow), 0);
  EXPECT_EQ(AdsIds_QX::adsCount, 0);
}

TEST_F(AdsTest, OfflinePausePlacementChangesNothing) {
  Reachability::SetOverride(false);
  w.ReadyAll();
  w.Store(keys::kAdsShow, 1);
  // 0.7 is neither the mute value 0 nor the usual 1, so a write of either would be noticed at the
  // end.
  w.audio.SetListenerVolume(0.7f);
  AdsCaller_QX& caller = MakePlacement(w, AdLocation::Pause);
  // Switching the object on runs the real enable step. Offline it must stop before the panel is
  // built, and the five frames give any late effect time to appear.
  caller.GetObject().SetActive(true);
  w.Frame(5);
  EXPECT_FALSE(caller.AdloadP);
  EXPECT_EQ(w.Active().Find("AdLoadingPannel"), nullptr);
  EXPECT_EQ(ShownNetwork(w), kNone);
  EXPECT_FLOAT_EQ(w.Volume(), 0.7f);
}

}  // namespace
}  // namespace sr::testing
