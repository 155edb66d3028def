/*
 * Drives the AppLovin adapter with event strings, sent directly or raised by a simulated ad, and
 * watches what it changes: coins, listener volume, the stored reward mark and the number of load
 * requests. The fixture runs one frame so that the adapter has started and asked for its first ads
 * before a test begins. Rewards pass from the adapter to the active panel, whose chosen pack sets
 * the sum.
 */
#include <gtest/gtest.h>

#include "ads/data_qx.h"
#include "ads/iap_panel.h"
#include "ads_fixture.h"
#include "engine/ui/text.h"
#include "saved/saved_keys.h"

namespace sr::testing {
namespace {

// AppLovin's adapter started in the gameplay scene (build index 2), with an active free coins
// panel on pack 1 in the running scene so that a paid reward shows up as +200 coins.
class LovinTest : public AdsTest {
 protected:
  LovinTest() {
    w.engine.Scenes().LoadSceneNow(2);
    w.Make("Data").AddComponent<Data_QX>();
    Object& lovin = w.Make("AppLovinReceiver");
    adapter = &lovin.AddComponent<Lovin_QX>();
    panel = &w.Make("IAPPanel").AddComponent<IAPPanel>();
    panel->currentReward = 1;
    w.Frame();  // start steps
  }
  int Coins() { return w.Stored(keys::kCoins); }
  // Empty until a reward event has been handled, which tells an ignored event from one that merely
  // paid nothing.
  std::optional<std::string> Mark() { return w.store->GetString(keys::kRewardMark); }

  Lovin_QX* adapter = nullptr;
  IAPPanel* panel = nullptr;
};

TEST_F(LovinTest, StartInitialisesLoadsBothAdsAndRegistersAsReceiver) {
  EXPECT_TRUE(AppLovin::IsInitialized());
  EXPECT_EQ(AppLovin::RewardedLoadRequests(), 1);
  EXPECT_EQ(AppLovin::InterstitialLoadRequests(), 1);
  EXPECT_EQ(&adapter->GetScene(), &w.engine.Scenes().Persistent());
  // Lowered first, so that a return to 1.0 proves the event arrived.
  w.audio.SetListenerVolume(0.5f);
  AppLovin::DeliverEvent("HIDDENINTER");
  EXPECT_FLOAT_EQ(w.Volume(), 1.0f) << "events reach the object registered by name";
}

// The 10 in the event is not the sum paid: pack 1 is chosen, so the balance rises by 200.
TEST_F(LovinTest, RewardEventWithAnAmountPaysOnceAndRestoresTheVolume) {
  w.audio.SetListenerVolume(0.0f);
  int loads = AppLovin::RewardedLoadRequests();
  AppLovin::DeliverEvent("REWARDAPPROVEDINFO|10|coins");
  EXPECT_EQ(Coins(), 200);
  EXPECT_FLOAT_EQ(w.Volume(), 1.0f);
  EXPECT_EQ(Mark(), "rewarded ad is called");
  EXPECT_EQ(AppLovin::RewardedLoadRequests(), loads + 1) << "the next video is asked for";
}

TEST_F(LovinTest, RewardEventWithoutAnAmountPaysNothing) {
  w.audio.SetListenerVolume(0.0f);
  // The amount is missing, empty and not a number in turn. The volume stays at 0 in each case, so
  // sound is restored only once an amount has been read.
  for (const char* ev : {"REWARDAPPROVEDINFO", "REWARDAPPROVEDINFO|", "REWARDAPPROVEDINFO|ten|x"}) {
    SCOPED_TRACE(ev);
    AppLovin::DeliverEvent(ev);
    EXPECT_EQ(Coins(), 0);
    EXPECT_FLOAT_EQ(w.Volume(), 0.0f);
    EXPECT_EQ(Mark(), "rewarded ad is called") << "the mark comes before the amount is read";
  }
}

// DISPLAYEDINTER would normally mute the game, so a volume still at 1.0 shows that it was dropped.
TEST_F(LovinTest, EventsAreIgnoredWithoutReachability) {
  Reachability::SetOverride(false);
  AppLovin::DeliverEvent("REWARDAPPROVEDINFO|10|coins");
  AppLovin::DeliverEvent("DISPLAYEDINTER");
  EXPECT_EQ(Coins(), 0);
  EXPECT_FALSE(Mark());
  EXPECT_FLOAT_EQ(w.Volume(), 1.0f);
}

// Showing an interstitial also asks for the next one, hence the single extra load request.
TEST_F(LovinTest, ShownAdsMuteTheGameUntilTheyEnd) {
  int preloads = AppLovin::InterstitialLoadRequests();
  AppLovin::DeliverEvent("DISPLAYEDINTER");
  EXPECT_FLOAT_EQ(w.Volume(), 0.0f);
  EXPECT_EQ(AppLovin::InterstitialLoadRequests(), preloads + 1);
  AppLovin::DeliverEvent("VIDEOSTOPPED");
  EXPECT_FLOAT_EQ(w.Volume(), 1.0f);
  AppLovin::DeliverEvent("VIDEOBEGAN");
  EXPECT_FLOAT_EQ(w.Volume(), 0.0f);
  AppLovin::DeliverEvent("HIDDENINTER");
  EXPECT_FLOAT_EQ(w.Volume(), 1.0f);
  AppLovin::DeliverEvent("LOADEDINTER");
  EXPECT_FLOAT_EQ(w.Volume(), 1.0f);
}

TEST_F(LovinTest, LoadFailuresAreRetriedAHundredTimesOutsideTheMenu) {
  int before = AppLovin::RewardedLoadRequests();
  // One failure more than the limit: the first 100 each ask for another load, while the last asks
  // for none and leaves the count at 100.
  for (int i = 0; i < 101; ++i) AppLovin::DeliverEvent("LOADFAILED");
  EXPECT_EQ(AppLovin::RewardedLoadRequests() - before, 100);
  EXPECT_EQ(adapter->count, 100);
  EXPECT_EQ(adapter->ActiveSceneName.buildIndex, 2);

  // Any event while the menu runs resets the count.
  w.engine.Scenes().LoadSceneNow(1);
  // The reset happens before this failure is counted, so the count ends at 1 and one more load
  // goes out, 100 + 1 = 101. The adapter pointer is still valid because its object lives in the
  // persistent scene.
  AppLovin::DeliverEvent("LOADFAILED");
  EXPECT_EQ(adapter->count, 1);
  EXPECT_EQ(AppLovin::RewardedLoadRequests() - before, 101);
}

TEST_F(LovinTest, WatchedRewardedVideoPaysThroughTheRewardEvent) {
  AdNetworkSim& lovin = w.Net(AdNetworkId::AppLovin);
  // Ends the load requested at start, without which there would be no video to show.
  lovin.CompleteLoadNow();
  ASSERT_TRUE(Lovin_QX::IsIncentInterstitialReady());
  Lovin_QX::ShowRewardedInterstitial();
  w.Frame();
  EXPECT_FLOAT_EQ(w.Volume(), 0.0f) << "VIDEOBEGAN";
  // No frame follows, so the reward and the sound must be handled while the ad closes.
  ASSERT_TRUE(lovin.CloseAd(AdClose::Finished));
  EXPECT_EQ(Coins(), 200);
  EXPECT_FLOAT_EQ(w.Volume(), 1.0f);
}

TEST_F(LovinTest, SkippedRewardedVideoPaysNothing) {
  AdNetworkSim& lovin = w.Net(AdNetworkId::AppLovin);
  lovin.CompleteLoadNow();
  Lovin_QX::ShowRewardedInterstitial();
  w.Frame();
  ASSERT_TRUE(lovin.CloseAd(AdClose::Skipped));
  EXPECT_EQ(Coins(), 0);
  EXPECT_FLOAT_EQ(w.Volume(), 1.0f) << "VIDEOSTOPPED still restores the sound";
}

// The event carries a valid amount, so the inactive panel is the only reason nothing is paid.
TEST_F(LovinTest, RewardWithoutAnActiveFreeCoinsPanelPaysNothing) {
  panel->GetObject().SetActive(false);
  AppLovin::DeliverEvent("REWARDAPPROVEDINFO|10|coins");
  EXPECT_EQ(Coins(), 0);
}

}  // namespace
}  // namespace sr::testing
