/*
 * Checks how watched reward videos turn into coins on the free coins panel. A test opens an
 * IAPPanel, chooses a pack, and lets the reward arrive through a simulated network's closing ad,
 * the panel's result handler or a direct Data_QX::RewardedAdWatched call. It then compares the
 * stored coins and video counts with the labels. The pack in currentReward decides the payment:
 * pack 1 pays 200 for each video, pack 2 pays 2000 on the fifth and pack 3 pays 10000 on the
 * tenth.
 */
#include <gtest/gtest.h>

#include "ads/data_qx.h"
#include "ads/iap_panel.h"
#include "ads/rewarded_video.h"
#include "ads/show_ads_qx.h"
#include "ads_fixture.h"
#include "engine/core/log.h"
#include "engine/ui/text.h"
#include "saved/saved_keys.h"

namespace sr::testing {
namespace {

// The free coins panel of the menu scene with its four texts, and the Data_QX keeper.
class FreeCoinsTest : public AdsTest {
 protected:
  // The scene is loaded first because Make puts objects into whichever scene is active at that
  // moment.
  FreeCoinsTest() {
    w.engine.Scenes().LoadSceneNow(1);
    w.Make("Data").AddComponent<Data_QX>();
  }
  // The object is made inactive and switched on last, so the panel has its four texts by the time
  // it becomes active. Values a test stores before this call are therefore the ones the labels
  // start with.
  IAPPanel& OpenPanel() {
    Object& o = w.Make("IAPPanel", false);
    IAPPanel& p = o.AddComponent<IAPPanel>();
    p.coinsText = &w.Make("Coins").AddComponent<Text>();
    p.reward1Text = &w.Make("Reward1").AddComponent<Text>();
    p.reward2Text = &w.Make("Reward2").AddComponent<Text>();
    p.reward3Text = &w.Make("Reward3").AddComponent<Text>();
    o.SetActive(true);
    return p;
  }
  // Both rewarded networks as asked: the video network's "rewardedVideo" and AppLovin's.
  void ReadyVideo(bool videoAds, bool appLovin) {
    VideoAds::Initialize("id", false);
    AppLovin::InitializeSdk();
    AppLovin::LoadRewardedInterstitial();
    // Fill is set after the loads are asked for but before CompleteLoads ends them, so the pending
    // loads already finish with the outcome chosen here.
    w.Net(AdNetworkId::VideoAds).SetFillForTests(videoAds);
    w.Net(AdNetworkId::AppLovin).SetFillForTests(appLovin);
    w.CompleteLoads();
  }
  AdNetworkSim& Video() { return w.Net(AdNetworkId::VideoAds); }
  int Coins() { return w.Stored(keys::kCoins); }
};

// No frame is run between opening and checking, so the labels must be filled by the activation
// itself.
TEST_F(FreeCoinsTest, FirstStartShowsEmptyLadders) {
  w.Store(keys::kCoins, 75);
  IAPPanel& p = OpenPanel();
  EXPECT_EQ(p.coinsText->GetText(), "75");
  EXPECT_EQ(p.reward1Text->GetText(), "0 / 1");
  EXPECT_EQ(p.reward2Text->GetText(), "0 / 5");
  EXPECT_EQ(p.reward3Text->GetText(), "0 / 10");
}

// Row {2, 4, ...} starts at 4 of 5: the video makes it 5, so 2000 is paid, the balance goes from
// 1000 to 3000 and the count returns to 0. Row {2, 2, ...} only climbs to 3 and pays nothing.
TEST_F(FreeCoinsTest, EachPackPaysByItsLadder) {
  struct Row {
    int pack;
    int stored2, stored3;  // "Video2Count", "Video3Count" before
    int coinsPaid;
    const char* label;  // the pack's progress label afterwards
    int after;          // its stored count afterwards (pack 1 keeps none)
  };
  const Row rows[] = {
      {1, 0, 0, 200, "0 / 1", 0}, {2, 4, 0, 2000, "0 / 5", 0},   {2, 2, 0, 0, "3 / 5", 3},
      {2, 0, 0, 0, "1 / 5", 1},   {3, 0, 9, 10000, "0 / 10", 0}, {3, 0, 3, 0, "4 / 10", 4},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message()
                 << "pack " << row.pack << " from " << row.stored2 << "/" << row.stored3);
    // Each row gets its own world beside the fixture's w, because stored counts and coins would
    // otherwise carry over. Its constructor and destructor also clear the process-wide ad values.
    AdsWorld world;
    world.engine.Scenes().LoadSceneNow(1);
    world.Make("Data").AddComponent<Data_QX>();
    world.Store(keys::kCoins, 1000);
    world.Store(keys::kVideo2Count, row.stored2);
    world.Store(keys::kVideo3Count, row.stored3);
    Object& o = world.Make("IAPPanel", false);
    IAPPanel& p = o.AddComponent<IAPPanel>();
    // The order matters: index 0 is the balance and indices 1 to 3 match the pack numbers, which
    // lets texts[row.pack] pick the right label below.
    Text* texts[] = {&world.Make("C").AddComponent<Text>(), &world.Make("1").AddComponent<Text>(),
                     &world.Make("2").AddComponent<Text>(), &world.Make("3").AddComponent<Text>()};
    p.coinsText = texts[0];
    p.reward1Text = texts[1];
    p.reward2Text = texts[2];
    p.reward3Text = texts[3];
    o.SetActive(true);

    // Setting the pack by hand stands in for a Buy call, so no ad has to be loaded or shown.
    p.currentReward = row.pack;
    Data_QX::RewardedAdWatched();

    EXPECT_EQ(world.Stored(keys::kCoins), 1000 + row.coinsPaid);
    EXPECT_EQ(texts[row.pack]->GetText(), row.label);
    if (row.coinsPaid > 0) {
      EXPECT_EQ(texts[0]->GetText(), std::to_string(1000 + row.coinsPaid));
    }
    if (row.pack == 2) {
      EXPECT_EQ(world.Stored(keys::kVideo2Count), row.after);
    }
    if (row.pack == 3) {
      EXPECT_EQ(world.Stored(keys::kVideo3Count), row.after);
    }
  }
}

// Both networks are ready, so this also fixes their order of preference. The stored 4 makes this
// the fifth video, which completes the ladder.
TEST_F(FreeCoinsTest, FinishedVideoOfTheVideoNetworkPaysTheChosenPack) {
  w.Store(keys::kVideo2Count, 4);
  ReadyVideo(true, true);
  IAPPanel& p = OpenPanel();
  Log::Capture log;
  p.BuyCoinPack2();
  EXPECT_EQ(w.OnScreen(AdNetworkId::VideoAds), "rewardedVideo") << "the video network first";
  EXPECT_FALSE(w.Net(AdNetworkId::AppLovin).OnScreen());
  ASSERT_TRUE(Video().CloseAd(AdClose::Finished));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "The ad was successfully shown."));
  EXPECT_EQ(Coins(), 2000);
  EXPECT_EQ(p.reward2Text->GetText(), "0 / 5");
  EXPECT_EQ(w.Stored(keys::kVideo2Count), 0);
}

// Starting at 9 of 10 makes a wrongly counted skip obvious, as one more finished video would pay
// 10000 and reset the count.
TEST_F(FreeCoinsTest, SkippedVideoPaysNothingAndKeepsTheLadder) {
  w.Store(keys::kVideo3Count, 9);
  ReadyVideo(true, false);
  IAPPanel& p = OpenPanel();
  Log::Capture log;
  p.BuyCoinPack3();
  ASSERT_TRUE(Video().CloseAd(AdClose::Skipped));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "The ad was skipped before reaching the end."));
  EXPECT_EQ(Coins(), 0);
  EXPECT_EQ(w.Stored(keys::kVideo3Count), 9);
  EXPECT_EQ(p.reward3Text->GetText(), "9 / 10");
}

// Pack 1 is chosen because it pays on every finished video, so a mistaken payment would show at
// once as 200 coins.
TEST_F(FreeCoinsTest, FailedVideoLogsAnErrorAndPaysNothing) {
  IAPPanel& p = OpenPanel();
  p.currentReward = 1;
  Log::Capture log;
  p.HandleShowResult(ShowResult::Failed);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "The ad failed to be shown."));
  EXPECT_EQ(Coins(), 0);
}

TEST_F(FreeCoinsTest, OnlyAppLovinReadyPlaysItsVideoAndPaysThroughItsEvent) {
  w.Make("AppLovinReceiver").AddComponent<Lovin_QX>();
  // Lets the adapter run its start steps before any event arrives. One frame is 1/60 s against a
  // load time of 1 s, so loads begun here are still pending when ReadyVideo sets the fill.
  w.Frame();
  ReadyVideo(false, true);
  IAPPanel& p = OpenPanel();
  p.BuyCoinPack1();
  AdNetworkSim& lovin = w.Net(AdNetworkId::AppLovin);
  ASSERT_TRUE(lovin.OnScreen());
  EXPECT_EQ(lovin.OnScreen()->kind, AdKind::Rewarded);
  Log::Capture log;
  lovin.CloseAd(AdClose::Finished);
  EXPECT_EQ(Coins(), 200);
  EXPECT_FALSE(log.Contains("The ad was successfully shown.")) << "no result handler call";
}

TEST_F(FreeCoinsTest, NoVideoReadyDoesNothing) {
  ReadyVideo(false, false);
  IAPPanel& p = OpenPanel();
  EXPECT_EQ(RewardedVideo::Request(nullptr), RewardedVideo::Started::None);
  p.BuyCoinPack1();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(w.Shows(AdNetworkId(i)), 0);
  // The chosen pack stays recorded even though no ad started.
  EXPECT_EQ(p.currentReward, 1);
}

// Paying does not clear currentReward, so two rewards in a row give 200 + 200 = 400.
TEST_F(FreeCoinsTest, LastChosenPackKeepsPayingAndClosedPanelPaysNothing) {
  IAPPanel& p = OpenPanel();
  p.currentReward = 1;
  Data_QX::RewardedAdWatched();
  Data_QX::RewardedAdWatched();
  EXPECT_EQ(Coins(), 400);
  EXPECT_EQ(p.reward1Text->GetText(), "0 / 1");
  p.SetEnabled(false);  // a disabled panel is not an active one
  Data_QX::RewardedAdWatched();
  EXPECT_EQ(Coins(), 400);
  // Enabled again so that the next unpaid reward can only be due to Back switching the whole
  // object off.
  p.SetEnabled(true);
  p.Back();
  EXPECT_FALSE(p.GetObject().ActiveSelf());
  Data_QX::RewardedAdWatched();
  EXPECT_EQ(Coins(), 400);
}

// The payment is added to the balance stored at that moment, 50 + 200 = 250. Working from the
// balance at opening, which was 0, would lose the 50.
TEST_F(FreeCoinsTest, CoinsEarnedElsewhereMeanwhileAreKept) {
  IAPPanel& p = OpenPanel();
  p.currentReward = 1;
  w.Store(keys::kCoins, 50);  // e.g. a daily prize while the panel is open
  Data_QX::RewardedAdWatched();
  EXPECT_EQ(Coins(), 250);
}

// The frame lets the keeper's start steps run before the scene is replaced. No second keeper is
// added afterwards, and the panel is created only after the reload, so it has to be found when the
// reward comes.
TEST_F(FreeCoinsTest, DataKeeperSurvivesSceneLoadsAndStillFindsTheNewPanel) {
  w.Frame();
  w.engine.Scenes().LoadSceneNow(1);
  IAPPanel& p = OpenPanel();
  p.currentReward = 1;
  Data_QX::RewardedAdWatched();
  EXPECT_EQ(Coins(), 200);
}

TEST_F(FreeCoinsTest, ShowAdsRewardedButtonPaysThroughTheActivePanel) {
  ReadyVideo(true, false);
  IAPPanel& p = OpenPanel();
  // ShowRewardedAd takes no pack, so the panel's current choice settles what is paid.
  p.currentReward = 1;
  ShowAds_QX& buttons = w.Make("ShowAds").AddComponent<ShowAds_QX>();
  buttons.ShowRewardedAd();
  ASSERT_TRUE(Video().CloseAd(AdClose::Finished));
  EXPECT_EQ(Coins(), 200);
}

}  // namespace
}  // namespace sr::testing
