/*
 * Fills the static values that the placements and network adapters read. OnCreate settles the
 * priorities and the Chartboost switch, then copies this instance's ids and banner choice to the
 * adapters. ApplySettings therefore has to run before OnCreate; only the test device id goes to
 * AdMob_QX directly.
 */
#include "ads/ads_ids_qx.h"

#include "ads/ad_mob_qx.h"
#include "ads/lovin_qx.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/net/reachability.h"
#include "platform/ad_settings.h"
#include "platform/remote_settings.h"
#include "platform/video_ads.h"

namespace sr {

bool AdsIds_QX::CB_Promotion = false;
int AdsIds_QX::adsCount = 0;
int AdsIds_QX::AdPriority0 = 0;
int AdsIds_QX::AdPriority1 = 1;
int AdsIds_QX::AdPriority2 = 2;
int AdsIds_QX::AdPriority3 = 3;
int AdsIds_QX::AdPriority4 = 4;

void AdsIds_QX::OnCreate() {
  if (Reachability::IsReachable()) {
    RemoteSettings* remote = GetEngine().Service<RemoteSettings>();
    if (!remote)
      Log::Error("AdsIds_QX: no remote settings service; using the default ad priorities");
    // Without the service each key gets its fallback, the same values as in the offline branch.
    auto readInt = [remote](const char* key, int fallback) {
      return remote ? remote->GetInt(key, fallback) : fallback;
    };
    AdPriority0 = readInt("AdPriority0", 0);
    AdPriority1 = readInt("AdPriority1", 1);
    AdPriority2 = readInt("AdPriority2", 2);
    AdPriority3 = readInt("AdPriority3", 3);
    AdPriority4 = readInt("AdPriority4", 4);
    CB_Promotion = remote ? remote->GetBool("CB_promotion", false) : false;
  } else {
    // Assigned explicitly because the statics outlive instances: a remote order read by an earlier
    // instance would otherwise stay in force.
    AdPriority0 = 0;
    AdPriority1 = 1;
    AdPriority2 = 2;
    AdPriority3 = 3;
    AdPriority4 = 4;
    CB_Promotion = false;
  }

  AdMob_QX::bannerPosition = bannerPosition;
  AdMob_QX::bannerSize = bannerSize;
  VideoAds::Initialize(videoAdsId, false);
  AdMob_QX::bannerID = adMobBanner;
  AdMob_QX::interstitialID = adMobInterstitial;
  AdMob_QX::appId = adAppId;
  Lovin_QX::sdkKey = applovinSdkKey;
}

void AdsIds_QX::ApplySettings(const AdSettings& settings) {
  // The casts do not check the range; AdMob_QX::MapBannerSettings ignores a value that has no
  // case.
  bannerPosition = BannerPosition(settings.bannerPosition);
  bannerSize = BannerSize(settings.bannerSize);
  chartboostId = settings.chartboostId;
  chartboostSignature = settings.chartboostSignature;
  adAppId = settings.adMobAppId;
  adMobBanner = settings.adMobBanner;
  adMobInterstitial = settings.adMobInterstitial;
  applovinSdkKey = settings.applovinSdkKey;
  videoAdsId = settings.videoAdsId;
  AdMob_QX::testDeviceId = settings.adMobTestDevice;
}

// Values already copied to the adapters stay; AdMob_QX has its own reset.
void AdsIds_QX::ResetForTests() {
  CB_Promotion = false;
  adsCount = 0;
  AdPriority0 = 0;
  AdPriority1 = 1;
  AdPriority2 = 2;
  AdPriority3 = 3;
  AdPriority4 = 4;
}

}  // namespace sr
