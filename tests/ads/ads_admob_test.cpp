/*
 * Drives the AdMob adapter through a simulated ad network and checks what it requests, shows and
 * logs. The adapter's settings and its current banner and interstitial are static members, so a
 * test writes the settings first, then creates the component and runs one frame to let it start.
 * Loads stay pending until CompleteLoadNow settles them, which lets a test look at the state both
 * before and after an answer. Most checks compare the network's request counter: a normal start
 * accounts for two requests, and later steps are measured from there.
 */
#include <gtest/gtest.h>

#include "ads_fixture.h"
#include "engine/core/log.h"
#include "engine/ui/rect_transform.h"
#include "platform/ad_admob_banner.h"
#include "platform/ad_admob_interstitial.h"

namespace sr::testing {
namespace {

class AdMobTest : public AdsTest {
 protected:
  // The settings have to be in place before the frame below, because the start step maps them and
  // issues the requests. The returned reference is needed only by tests that inspect the component
  // itself; the rest work through the statics.
  AdMob_QX& StartAdapter(BannerPosition position = BannerPosition::Bottom,
                         BannerSize size = BannerSize::Banner) {
    AdMob_QX::bannerPosition = position;
    AdMob_QX::bannerSize = size;
    AdMob_QX::bannerID = "banner-unit";
    AdMob_QX::interstitialID = "interstitial-unit";
    AdMob_QX::appId = "app-id";
    AdMob_QX::testDeviceId = "358240051111110";
    AdMob_QX& adapter = w.Make("AdMob").AddComponent<AdMob_QX>();
    w.Frame();  // start step
    return adapter;
  }
  AdNetworkSim& Net() { return w.Net(AdNetworkId::AdMob); }
};

// Where the current banner sits on the 1280x720 screen.
Rect BannerRect() {
  // Reads the static banner, so after a second request this measures the newer one. A missing
  // screen object is recorded as a failure and yields a default Rect, so the caller's comparisons
  // still run instead of dereferencing null.
  Object* screen = AdMob_QX::bannerView->ScreenObject();
  EXPECT_NE(screen, nullptr);
  return screen ? screen->Find("Banner")->GetComponent<RectTransform>()->CanvasRect() : Rect{};
}

TEST_F(AdMobTest, StartInitialisesRequestsBothAdsAndSurvivesSceneLoads) {
  AdMob_QX& adapter = StartAdapter();
  EXPECT_TRUE(AdMob::IsInitialized());
  EXPECT_EQ(AdMob::AppId(), "app-id");
  ASSERT_TRUE(AdMob_QX::bannerView);
  ASSERT_TRUE(AdMob_QX::interstitial);
  EXPECT_EQ(AdMob_QX::interstitial->UnitId(), "interstitial-unit");
  EXPECT_EQ(AdMob_QX::interstitial->LastRequest().testDevices,
            std::vector<std::string>{"358240051111110"});
  EXPECT_EQ(AdMob_QX::bannerView->LastRequest().testDevices,
            std::vector<std::string>{"358240051111110"});
  // One request for the banner and one for the interstitial.
  EXPECT_EQ(Net().LoadRequests(), 2);
  // Belonging to the persistent scene is what carries the adapter across scene loads; no load is
  // performed here.
  EXPECT_EQ(&adapter.GetScene(), &w.engine.Scenes().Persistent());
}

TEST_F(AdMobTest, NoAppIdSkipsTheServiceStartButStillRequests) {
  AdMob_QX::appId = "";
  // Built by hand because StartAdapter would write its own app id over the one set above.
  w.Make("AdMob").AddComponent<AdMob_QX>();
  w.Frame();
  EXPECT_FALSE(AdMob::IsInitialized());
  EXPECT_EQ(Net().LoadRequests(), 2);
}

TEST(AdMobBanner, AppearsOnceLoadedAtTheMappedPosition) {
  struct Row {
    BannerPosition position;
    AdMobPosition mapped;
    float x, y;  // bottom-left corner of a 320x50 banner on 1280x720
  };
  // Expected corners follow from the sizes with y pointing up: centred x is (1280 - 320) / 2 =
  // 480, right-aligned x is 1280 - 320 = 960, top y is 720 - 50 = 670 and centred y is (720 - 50)
  // / 2 = 335.
  const Row rows[] = {
      {BannerPosition::Bottom, AdMobPosition::Bottom, 480, 0},
      {BannerPosition::Top, AdMobPosition::Top, 480, 670},
      {BannerPosition::TopLeft, AdMobPosition::TopLeft, 0, 670},
      {BannerPosition::TopRight, AdMobPosition::TopRight, 960, 670},
      {BannerPosition::BottomLeft, AdMobPosition::BottomLeft, 0, 0},
      {BannerPosition::BottomRight, AdMobPosition::BottomRight, 960, 0},
      {BannerPosition::Center, AdMobPosition::Center, 480, 335},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(int(row.position));
    // Each row gets its own world, so its banner and pending loads are separate from the previous
    // row's; hence a plain TEST without the fixture.
    AdsWorld world;
    AdMob_QX::bannerPosition = row.position;
    AdMob_QX::bannerSize = BannerSize::Banner;
    world.Make("AdMob").AddComponent<AdMob_QX>();
    world.Frame();
    EXPECT_EQ(AdMob_QX::adPosition, row.mapped);
    EXPECT_FALSE(AdMob_QX::bannerView->IsVisible()) << "not before it has loaded";
    world.Net(AdNetworkId::AdMob).CompleteLoadNow();
    ASSERT_TRUE(AdMob_QX::bannerView->IsVisible());
    Rect r = BannerRect();
    EXPECT_NEAR(r.x, row.x, 0.5f);
    EXPECT_NEAR(r.y, row.y, 0.5f);
    EXPECT_NEAR(r.width, 320, 0.5f);
    EXPECT_NEAR(r.height, 50, 0.5f);
  }
}

TEST_F(AdMobTest, FormatsMapByNameAndOutOfRangeValuesChangeNothing) {
  const std::pair<BannerSize, AdMobAdSize> sizes[] = {
      {BannerSize::Banner, AdMobAdSize::Banner},
      {BannerSize::SmartBanner, AdMobAdSize::SmartBanner},
      {BannerSize::MediumRectangle, AdMobAdSize::MediumRectangle},
      {BannerSize::IABBanner, AdMobAdSize::IABBanner},
      {BannerSize::Leaderboard, AdMobAdSize::Leaderboard},
  };
  for (auto [own, mapped] : sizes) {
    AdMob_QX::bannerSize = own;
    AdMob_QX::MapBannerSettings();
    EXPECT_EQ(AdMob_QX::adSize, mapped);
  }
  // The loop left adSize at Leaderboard, its last row. Mapping TopLeft here gives the position a
  // known value too, so both can be seen to survive the invalid pair below.
  AdMob_QX::bannerPosition = BannerPosition::TopLeft;
  AdMob_QX::MapBannerSettings();
  AdMob_QX::bannerSize = BannerSize(7);
  AdMob_QX::bannerPosition = BannerPosition(9);
  AdMob_QX::MapBannerSettings();
  EXPECT_EQ(AdMob_QX::adSize, AdMobAdSize::Leaderboard);
  EXPECT_EQ(AdMob_QX::adPosition, AdMobPosition::TopLeft);
}

TEST_F(AdMobTest, SecondBannerRequestLeavesTwoOnScreenAndHideReachesOnlyTheSecond) {
  StartAdapter(BannerPosition::Top);
  Net().CompleteLoadNow();
  // Keeps a handle on the first banner, since the next RequestBanner replaces the static one and
  // HideBanner and DestroyBanner then act on the replacement alone.
  auto first = AdMob_QX::bannerView;
  AdMob_QX::RequestBanner();
  Net().CompleteLoadNow();
  auto second = AdMob_QX::bannerView;
  ASSERT_NE(first, second);
  EXPECT_TRUE(first->IsVisible());
  EXPECT_TRUE(second->IsVisible());
  AdMob_QX::HideBanner();
  EXPECT_TRUE(first->IsVisible());
  EXPECT_FALSE(second->IsVisible());
  AdMob_QX::DestroyBanner();
  // The screen object is checked for removal only after a frame has run.
  w.Frame();
  EXPECT_EQ(second->ScreenObject(), nullptr);
  EXPECT_TRUE(first->IsVisible());
}

TEST_F(AdMobTest, ReadyInterstitialAnswersTrueWithoutRequesting) {
  StartAdapter();
  Net().CompleteLoadNow();
  int before = Net().LoadRequests();
  EXPECT_TRUE(AdMob_QX::IsInterstitialReady());
  EXPECT_EQ(Net().LoadRequests(), before);
}

TEST_F(AdMobTest, NotReadyAnswerRestartsTheLoadEachTime) {
  StartAdapter();
  // No load has been completed, so the interstitial is still pending and each query issues a fresh
  // request: 2 after the start, then 3 and 4.
  int before = Net().LoadRequests();
  EXPECT_FALSE(AdMob_QX::IsInterstitialReady());
  EXPECT_FALSE(AdMob_QX::IsInterstitialReady());
  EXPECT_EQ(Net().LoadRequests(), before + 2);
  EXPECT_LE(Net().LoadsKept(), 4) << "dropped loads are not piling up";
}

TEST_F(AdMobTest, ShowingAndClosingMakesTwoRequestsAndLogsEveryEvent) {
  StartAdapter();
  // Capturing starts before the loads complete, so that both loaded messages are caught.
  Log::Capture log;
  Net().CompleteLoadNow();
  EXPECT_TRUE(log.Contains(LogLevel::Info, "HandleAdLoaded event received."));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "HandleInterstitialLoaded event received."));
  int before = Net().LoadRequests();

  AdMob_QX::ShowInterstitial();
  // Showing already requests the next ad, before the current one closes; closing requests another.
  // From 2 at the start the count goes to 3, then 4.
  EXPECT_EQ(Net().LoadRequests(), before + 1);
  w.Frame();
  EXPECT_TRUE(log.Contains(LogLevel::Info, "HandleInterstitialOpened event received"));
  ASSERT_TRUE(Net().CloseAd(AdClose::Finished));
  EXPECT_EQ(Net().LoadRequests(), before + 2);
  // The closed handler requests first, then logs.
  auto lines = log.Lines();
  EXPECT_EQ(lines.back().text, "HandleInterstitialClosed event received");
}

TEST_F(AdMobTest, FailedLoadsLogTheMessageAndAreNotRetried) {
  // Fill is switched off before the adapter starts so that both of its first loads are answered
  // with a failure.
  Net().SetFillForTests(false);
  StartAdapter();
  Log::Capture log;
  Net().CompleteLoadNow();
  EXPECT_TRUE(
      log.Contains(LogLevel::Info, "HandleFailedToReceiveAd event received with message: No fill"));
  EXPECT_TRUE(log.Contains(LogLevel::Info,
                           "HandleInterstitialFailedToLoad event received with message: No fill"));
  EXPECT_EQ(Net().LoadRequests(), 2);
  // Running many frames also rules out a delayed retry, not just an immediate one in the failure
  // handler.
  w.Frame(200);
  EXPECT_EQ(Net().LoadRequests(), 2);
}

TEST_F(AdMobTest, BeforeAnyRequestTheOperationsAreHarmless) {
  // No adapter is created here, so these calls run without a start step having requested anything.
  // The readiness query comes last because it creates an interstitial itself.
  AdMob_QX::HideBanner();
  AdMob_QX::DestroyBanner();
  AdMob_QX::ShowInterstitial();
  EXPECT_EQ(Net().ShowCount(), 0);
  EXPECT_FALSE(AdMob_QX::IsInterstitialReady());
  EXPECT_TRUE(AdMob_QX::interstitial) << "the not-ready answer requested one";
}

}  // namespace
}  // namespace sr::testing
