/*
 * Checks how AdsIds_QX distributes ad configuration when its object is activated. Create stores a
 * remote document, fills the component's fields and activates it; the component then sets the
 * static priorities and promotion flag, hands identifiers to the AdMob and AppLovin adapters and
 * starts the video network. Since these values are static, the tests read them without the
 * instance, and a second instance overwrites them. One test follows the priorities into the ad
 * chain, and another fills the fields from the settings data.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "ads/ads_caller_qx.h"
#include "ads_fixture.h"
#include "platform/remote_settings.h"

namespace sr::testing {
namespace {

class AdsIdsTest : public AdsTest {
 protected:
  AdsIdsTest() { remote.Install(w.engine); }

  // A remote document with these values, then an AdsIds_QX created in the scene.
  AdsIds_QX& Create(std::string_view remoteJson) {
    EXPECT_TRUE(remote.SetDocument(remoteJson, "test document"));
    // Activation reads both the fields and the remote values, so the document and all the fields
    // have to be in place before it.
    Object& o = w.Make("AdsIds", false);
    AdsIds_QX& ids = o.AddComponent<AdsIds_QX>();
    ids.bannerPosition = BannerPosition::Top;
    ids.bannerSize = BannerSize::Leaderboard;
    ids.adAppId = "app-id";
    ids.adMobBanner = "banner-unit";
    ids.adMobInterstitial = "interstitial-unit";
    ids.applovinSdkKey = "sdk-key";
    ids.videoAdsId = "video-game";
    o.SetActive(true);
    return ids;
  }
  static void ExpectPriorities(int p0, int p1, int p2, int p3, int p4) {
    EXPECT_EQ(AdsIds_QX::AdPriority0, p0);
    EXPECT_EQ(AdsIds_QX::AdPriority1, p1);
    EXPECT_EQ(AdsIds_QX::AdPriority2, p2);
    EXPECT_EQ(AdsIds_QX::AdPriority3, p3);
    EXPECT_EQ(AdsIds_QX::AdPriority4, p4);
  }

  // As a member of the derived fixture it is destroyed before the engine in w, where it is
  // installed.
  RemoteSettings remote{{}};
};

TEST_F(AdsIdsTest, OnlineStartReadsTheRemoteKeysWithTheirDefaults) {
  Create(R"({"AdPriority0": 3, "AdPriority1": 1, "CB_promotion": true})");
  // Slots 0 and 1 come from the document; the absent keys fall back to their own slot numbers 2, 3
  // and 4.
  ExpectPriorities(3, 1, 2, 3, 4);
  EXPECT_TRUE(AdsIds_QX::CB_Promotion);
}

TEST_F(AdsIdsTest, OfflineStartUsesTheFixedOrderWhateverTheRemoteValues) {
  // Has to come before Create, because reachability is consulted during activation.
  Reachability::SetOverride(false);
  Create(R"({"AdPriority0": 3, "AdPriority1": 3, "AdPriority4": 0, "CB_promotion": true})");
  ExpectPriorities(0, 1, 2, 3, 4);
  EXPECT_FALSE(AdsIds_QX::CB_Promotion);
}

TEST_F(AdsIdsTest, HandsTheAdaptersTheirIdentifiersAndStartsTheVideoNetwork) {
  Create("{}");
  EXPECT_EQ(AdMob_QX::bannerPosition, BannerPosition::Top);
  EXPECT_EQ(AdMob_QX::bannerSize, BannerSize::Leaderboard);
  EXPECT_EQ(AdMob_QX::bannerID, "banner-unit");
  EXPECT_EQ(AdMob_QX::interstitialID, "interstitial-unit");
  EXPECT_EQ(AdMob_QX::appId, "app-id");
  EXPECT_EQ(Lovin_QX::sdkKey, "sdk-key");
  EXPECT_TRUE(VideoAds::IsInitialized());
  EXPECT_EQ(VideoAds::GameId(), "video-game");
  EXPECT_FALSE(VideoAds::TestMode());
}

TEST_F(AdsIdsTest, SecondInstanceFetchesAgainButKeepsTheAdCounter) {
  Create(R"({"AdPriority0": 2})");
  AdsIds_QX::adsCount = 5;
  Create(R"({"AdPriority0": 1, "AdPriority3": 0})");
  // Nothing of the first document remains: slot 0 goes from 2 to 1, slot 3 takes the new 0, and
  // the others use defaults.
  ExpectPriorities(1, 1, 2, 0, 4);
  EXPECT_EQ(AdsIds_QX::adsCount, 5);
}

TEST_F(AdsIdsTest, RemoteOrderDrivesTheGameEndChain) {
  // AppLovin first, then AdMob, then the video network: only the video network has an ad.
  Create(R"({"AdPriority0": 3, "AdPriority1": 1})");
  AppLovin::InitializeSdk();
  w.CompleteLoads();  // the video network's placements fill; nothing else was asked for
  // The caller stays inactive and AdSequence is called by hand, so isGameLoopEnd is set here as
  // well.
  Object& o = w.Make("Caller", false);
  AdsCaller_QX& caller = o.AddComponent<AdsCaller_QX>();
  caller.isGameLoopEnd = true;
  caller.AdSequence();
  EXPECT_EQ(AppLovin::InterstitialLoadRequests(), 1) << "AppLovin asked first";
  EXPECT_EQ(w.Net(AdNetworkId::AdMob).LoadRequests(), 1) << "then AdMob";
  EXPECT_EQ(w.Shows(AdNetworkId::VideoAds), 1) << "then the video network showed";
}

TEST_F(AdsIdsTest, SettingsDataFillsTheFieldsAndTheTestDevice) {
  AdSettings settings =
      AdSettings::Load(std::filesystem::path(SKYRAMP_SOURCE_DIR) / "assets" / AdSettings::kFile);
  Object& o = w.Make("AdsIds", false);
  AdsIds_QX& ids = o.AddComponent<AdsIds_QX>();
  // The object is not activated, so what is checked below was set by ApplySettings alone.
  ids.ApplySettings(settings);
  EXPECT_EQ(ids.adAppId, settings.adMobAppId);
  EXPECT_EQ(ids.videoAdsId, settings.videoAdsId);
  EXPECT_EQ(ids.chartboostId, settings.chartboostId);
  EXPECT_FALSE(ids.applovinSdkKey.empty());
  EXPECT_EQ(AdMob_QX::testDeviceId, settings.adMobTestDevice);
  EXPECT_EQ(AdMob_QX::testDeviceId.size(), 15u);
}

}  // namespace
}  // namespace sr::testing
