/*
 * Drives the static VideoAds, Chartboost and AppLovin calls against the simulated networks of an
 * installed AdServices. Most tests request a load, finish it by running frames or with
 * CompleteLoadNow, show the ad, and close it by a tap or directly on the network. Outcomes come
 * back through callbacks, receiver events, overlay objects and log lines. The last test instead
 * builds a whole AdPlatform from the shipped assets and checks that its services are registered
 * and configured.
 */
#include "platform/ad_services.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_style.h"
#include "engine/ui/ui_system.h"
#include "platform/ad_applovin.h"
#include "platform/ad_applovin_receiver.h"
#include "platform/ad_chartboost.h"
#include "platform/ad_overlay.h"
#include "platform/ad_platform.h"
#include "platform/video_ads.h"

namespace sr {
namespace {

// Gives all four networks the same predictable timing: a fill rate of 1 so loads succeed, one
// second to load and five seconds of video. At 60 frames a second, 61 frames (about 1.02 s)
// therefore cover a load, and 5 * 60 + 6 = 306 frames (5.1 s) cover a video. Change these numbers
// and the frame counts in the tests must follow.
AdSettings Settings() {
  AdSettings s;
  for (AdNetworkSettings* n : {&s.chartboost, &s.adMob, &s.appLovin, &s.videoAds}) {
    n->fillRate = 1.0f;
    n->loadSeconds = 1.0f;
    n->videoSeconds = 5.0f;
  }
  return s;
}

// The close control of the full-screen test ad, in the 1280x720 layout.
constexpr Vec2 kCloseButton{1150, 650};

// The engine is declared first because ui is built from it and ads is installed on it. Reverse
// destruction then removes ads and ui while the engine still exists. Install runs in the
// constructor body, when all three members are ready.
class AdServicesTest : public ::testing::Test {
 protected:
  AdServicesTest() { ads.Install(engine); }
  AdNetworkSim& Net(AdNetworkId id) { return ads.Network(id); }
  void Frames(int n) { engine.RunFrames(n, 1.0f / 60.0f); }
  // Overlays live in the persistent scene, not the active one, and are found by the network's
  // display name. The result is null when that network has no overlay.
  Object* Overlay(const char* network) {
    return engine.Scenes().Persistent().Find(std::string("AdOverlay ") + network);
  }

  Engine engine;
  UiSystem ui{engine};
  AdServices ads{Settings()};
};

TEST_F(AdServicesTest, NothingIsReadyWithoutAnInstalledService) {
  ads.Uninstall();
  EXPECT_EQ(AdServices::Current(), nullptr);
  VideoAds::Initialize("id", false);
  EXPECT_FALSE(VideoAds::IsReady(VideoAds::kRewardedPlacement));
  // Starts empty, so a callback that was not run would differ from one that reported Failed. It is
  // checked right after Show with no frame between, so the callback must run inside the call.
  std::optional<ShowResult> result;
  VideoAds::Show(VideoAds::kRewardedPlacement, [&](ShowResult r) { result = r; });
  EXPECT_EQ(result, ShowResult::Failed);
  Chartboost::CacheInterstitial("Static");
  EXPECT_FALSE(Chartboost::HasInterstitial("Static"));
  AppLovin::InitializeSdk();
  EXPECT_FALSE(AppLovin::IsInitialized());
}

TEST_F(AdServicesTest, VideoPlacementsLoadByThemselvesAndReloadAfterEachShow) {
  EXPECT_FALSE(VideoAds::IsReady());
  VideoAds::Initialize("game", true);
  EXPECT_TRUE(VideoAds::TestMode());
  // Initialize asks for both placements by itself: two requests before any frame has run.
  EXPECT_EQ(Net(AdNetworkId::VideoAds).LoadRequests(), 2);
  Frames(61);  // one second of loading
  EXPECT_TRUE(VideoAds::IsReady());
  EXPECT_TRUE(VideoAds::IsReady(VideoAds::kRewardedPlacement));
  EXPECT_FALSE(VideoAds::IsReady("unknownPlacement"));

  std::vector<ShowResult> results;
  VideoAds::Show(VideoAds::kRewardedPlacement, [&](ShowResult r) { results.push_back(r); });
  EXPECT_FALSE(VideoAds::IsReady(VideoAds::kRewardedPlacement)) << "on screen, not ready";
  // Ends the ad on the network itself, without a tap on the overlay.
  Net(AdNetworkId::VideoAds).CloseAd(AdClose::Skipped);
  EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Skipped});
  // Two first loads plus one reload: only the placement that was shown is requested again.
  EXPECT_EQ(Net(AdNetworkId::VideoAds).LoadRequests(), 3);
  Frames(61);
  EXPECT_TRUE(VideoAds::IsReady(VideoAds::kRewardedPlacement));
}

// No frame runs between Initialize and Show, so the one-second load cannot have finished.
TEST_F(AdServicesTest, ShowingAnUnreadyPlacementReportsFailedAtOnce) {
  VideoAds::Initialize("game", false);
  Log::Capture log;
  std::vector<ShowResult> results;
  VideoAds::Show(VideoAds::kRewardedPlacement, [&](ShowResult r) { results.push_back(r); });
  EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Failed});
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "VideoAds: placement \"rewardedVideo\" is not ready; nothing shown"));
}

TEST_F(AdServicesTest, FailedVideoLoadsAreTriedAgain) {
  Net(AdNetworkId::VideoAds).SetFillForTests(false);
  VideoAds::Initialize("game", false);
  Net(AdNetworkId::VideoAds).CompleteLoadNow();
  // Two first loads fail and each is requested again: 2 + 2 = 4.
  EXPECT_EQ(Net(AdNetworkId::VideoAds).LoadRequests(), 4);
  // Lifts the forced failure, so the two waiting retries can fill within the next 61 frames.
  Net(AdNetworkId::VideoAds).SetFillForTests(std::nullopt);
  Frames(61);
  EXPECT_TRUE(VideoAds::IsReady());
}

TEST_F(AdServicesTest, FullScreenAdCoversTheGameAndItsCloseControlReportsSkippedEarly) {
  // A game button under the ad's close control must not get the tap.
  Object& game = MakeCanvas(engine.Scenes().Active(), "Game", 10);
  int gameClicks = 0;
  MakeButton(game, "Under", "X", Layout::Fill()).onClick.AddListener([&] { ++gameClicks; });

  VideoAds::Initialize("game", false);
  Net(AdNetworkId::VideoAds).CompleteLoadNow();
  std::vector<ShowResult> results;
  VideoAds::Show(VideoAds::kRewardedPlacement, [&](ShowResult r) { results.push_back(r); });
  Frames(1);
  Object* overlay = Overlay("Video Ads");
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(overlay->Find("Ad/Placement")->GetComponent<Text>()->GetText(),
            "Placement: rewardedVideo");
  // At most one frame has played, so at least 4.98 s remain and the countdown still reads 5.
  EXPECT_EQ(overlay->Find("Ad/Countdown")->GetComponent<Text>()->GetText(), "Reward in 5 s");
  EXPECT_EQ(overlay->Find("Ad/Close/Text")->GetComponent<Text>()->GetText(), "SKIP");
  // The middle of the screen also belongs to the ad, so it covers the game button there and not
  // only under its close control.
  EXPECT_EQ(ui.ObjectAt({640, 360}), overlay->Find("Ad"));

  ui.TapAt(kCloseButton);
  EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Skipped});
  EXPECT_EQ(gameClicks, 0);
  // The result arrives during the tap, but the overlay is looked up only after another frame, when
  // its removal has taken effect.
  Frames(1);
  EXPECT_EQ(Overlay("Video Ads"), nullptr);
}

TEST_F(AdServicesTest, RewardedVideoWatchedToItsEndReportsFinishedEvenWhilePaused) {
  VideoAds::Initialize("game", false);
  Net(AdNetworkId::VideoAds).CompleteLoadNow();
  engine.GetTime().SetTimeScale(0.0f);  // ads keep their own clock
  std::vector<ShowResult> results;
  VideoAds::Show(VideoAds::kRewardedPlacement, [&](ShowResult r) { results.push_back(r); });
  // 306 frames are 5.1 s, just past the five-second video, so closing now counts as Finished where
  // an early close gives Skipped.
  Frames(5 * 60 + 6);
  EXPECT_EQ(Overlay("Video Ads")->Find("Ad/Countdown")->GetComponent<Text>()->GetText(),
            "Reward earned");
  ui.TapAt(kCloseButton);
  EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Finished});
}

TEST_F(AdServicesTest, ChartboostLocationsAreCachedOnceAndUsedUpByShowing) {
  Chartboost::CacheInterstitial("GameLoopEnd");
  Chartboost::CacheInterstitial("GameLoopEnd");
  // The second request for a location that is still loading is dropped.
  EXPECT_EQ(Net(AdNetworkId::Chartboost).LoadRequests(), 1);
  EXPECT_TRUE(Chartboost::IsCaching("GameLoopEnd"));
  Frames(61);
  EXPECT_TRUE(Chartboost::HasInterstitial("GameLoopEnd"));
  EXPECT_FALSE(Chartboost::HasInterstitial("Static"));
  Chartboost::ShowInterstitial("GameLoopEnd");
  EXPECT_FALSE(Chartboost::HasInterstitial("GameLoopEnd"));
  Frames(1);
  Object* overlay = Overlay("Chartboost");
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(overlay->Find("Ad/Network")->GetComponent<Text>()->GetText(), "Test ad: Chartboost");
  ui.TapAt(kCloseButton);
  EXPECT_FALSE(Net(AdNetworkId::Chartboost).OnScreen());
}

// Records the AppLovin events that reach it.
class Receiver : public Component, public AppLovinEventReceiver {
 public:
  // Keeps events in order of arrival, so a test can compare the whole sequence and catch extra or
  // swapped ones.
  void onAppLovinEventReceived(const std::string& ev) override { events.push_back(ev); }
  std::vector<std::string> events;
};

TEST_F(AdServicesTest, AppLovinEventsGoToTheActiveObjectRegisteredByName) {
  Object& root = engine.Scenes().Active().CreateObject("Root");
  // Made a child of root so that switching root off later also makes the receiver inactive,
  // without touching its own flag.
  Receiver& r =
      engine.Scenes().Active().CreateObject("LovinReceiver", &root).AddComponent<Receiver>();
  AppLovin::PreloadInterstitial();
  EXPECT_EQ(Net(AdNetworkId::AppLovin).LoadRequests(), 0) << "nothing before InitializeSdk";
  AppLovin::SetSdkKey("key");
  AppLovin::InitializeSdk();
  AppLovin::SetEventReceiver("LovinReceiver");
  AppLovin::PreloadInterstitial();
  AppLovin::LoadRewardedInterstitial();
  Frames(61);
  EXPECT_EQ(r.events, (std::vector<std::string>{"LOADEDINTER", "LOADEDREWARDED"}));

  r.events.clear();
  AppLovin::ShowRewardedInterstitial();
  Frames(5 * 60 + 6);
  ui.TapAt(kCloseButton);
  // Settings() sets no reward, so the 10 and the coins are built-in values. The reward event falls
  // between the start and stop of the video.
  EXPECT_EQ(r.events, (std::vector<std::string>{"VIDEOBEGAN", "REWARDAPPROVEDINFO|10|coins",
                                                "VIDEOSTOPPED"}));

  r.events.clear();
  // Uses the interstitial preloaded before the rewarded video; showing the one did not use up the
  // other.
  AppLovin::ShowInterstitial();
  Frames(1);
  ui.TapAt(kCloseButton);
  EXPECT_EQ(r.events, (std::vector<std::string>{"DISPLAYEDINTER", "HIDDENINTER"}));

  Net(AdNetworkId::AppLovin).SetFillForTests(false);
  AppLovin::LoadRewardedInterstitial();
  // The load is requested first and the receiver goes inactive before it ends, so the failure
  // event finds nobody to take it and must be logged as dropped.
  root.SetActive(false);
  Log::Capture log;
  Net(AdNetworkId::AppLovin).CompleteLoadNow();
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "AppLovin: no active receiver named \"LovinReceiver\"; event "
                           "\"LOADFAILED\" dropped"));
}

TEST_F(AdServicesTest, AppLovinBannerShowsOnceLoadedAndHides) {
  AppLovin::InitializeSdk();
  // Asking for the banner starts its load; it becomes visible only when that second has passed,
  // with no further call.
  AppLovin::ShowAd(AppLovinBannerX::Center, AppLovinBannerY::Bottom);
  EXPECT_FALSE(AppLovin::IsBannerVisible());
  Frames(61);
  EXPECT_TRUE(AppLovin::IsBannerVisible());
  AppLovin::HideAd();
  EXPECT_FALSE(AppLovin::IsBannerVisible());
}

TEST_F(AdServicesTest, UninstallTakesItsScreenObjectsAway) {
  VideoAds::Initialize("game", false);
  Net(AdNetworkId::VideoAds).CompleteLoadNow();
  VideoAds::Show();
  ASSERT_NE(Overlay("Video Ads"), nullptr);
  ads.Uninstall();
  Frames(1);
  EXPECT_EQ(Overlay("Video Ads"), nullptr);
  EXPECT_EQ(engine.Service<AdServices>(), nullptr);
}

}  // namespace
}  // namespace sr

namespace sr {
namespace {

TEST(AdPlatform, ShippedSettingsInstallEveryServiceAndReadTheRemoteDocument) {
  Engine engine;
  // Capture starts before the platform is built, so errors logged by its constructor are caught.
  Log::Capture log;
  AdPlatform platform(engine, std::filesystem::path(SKYRAMP_SOURCE_DIR) / "assets", {});
  for (const LogLine& line : log.Lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
  EXPECT_EQ(engine.Service<AdServices>(), &platform.Ads());
  EXPECT_EQ(AdServices::Current(), &platform.Ads());
  EXPECT_EQ(engine.Service<RemoteSettings>(), &platform.Remote());
  EXPECT_EQ(engine.Service<InternetCheck>(), &platform.Check());
  // Already Fetched without a frame, because the shipped address names a local document.
  EXPECT_EQ(platform.Remote().GetState(), RemoteSettings::State::Fetched);
  EXPECT_EQ(platform.Check().GetOptions().address, platform.Settings().internetCheckAddress);
  // Shows that the values read from the settings file reach the simulated network itself.
  EXPECT_FLOAT_EQ(platform.Ads().Network(AdNetworkId::AppLovin).Settings().videoSeconds,
                  platform.Settings().appLovin.videoSeconds);
}

}  // namespace
}  // namespace sr
