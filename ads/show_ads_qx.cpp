/*
 * Maps each button to one ad network call, usually after checking that an ad is ready. Video
 * buttons first switch both indicators off. Results of the video ad network come back through
 * ResultHandler to HandleShowResult, which reports finished videos to Data_QX, while AppLovin's
 * rewards arrive through Lovin_QX. Chartboost buttons rely on the caching begun in Start and renew
 * it when they find nothing cached.
 */
#include "ads/show_ads_qx.h"

#include <string_view>

#include "ads/ad_mob_qx.h"
#include "ads/data_qx.h"
#include "ads/lovin_qx.h"
#include "ads/rewarded_video.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "platform/ad_chartboost.h"

namespace sr {
namespace {

// Indicators are optional scene data, so a null one is ignored.
void SetActive(Object* object, bool active) {
  if (object) object->SetActive(active);
}

// Shows the interstitial cached at `location`, or asks for one there.
void ShowOrCache(std::string_view location) {
  // With nothing cached this press shows no ad; the request it makes is for a later press.
  if (Chartboost::HasInterstitial(location))
    Chartboost::ShowInterstitial(location);
  else
    Chartboost::CacheInterstitial(location);
}

}  // namespace

void ShowAds_QX::Start() {
  // Each location is checked on its own, so one that already holds an ad is not requested again.
  if (!Chartboost::HasInterstitial("MainMenuEnd")) Chartboost::CacheInterstitial("MainMenuEnd");
  if (!Chartboost::HasInterstitial("MainMenuStart")) {
    Log::Info("Cache ChartBoost MM Start");
    Chartboost::CacheInterstitial("MainMenuStart");
  }
  if (!Chartboost::HasInterstitial("Static")) Chartboost::CacheInterstitial("Static");
  if (!Chartboost::HasInterstitial("GameLoopEnd")) Chartboost::CacheInterstitial("GameLoopEnd");
}

VideoAds::ResultHandler ShowAds_QX::ResultHandler() {
  // The video can close after this component is gone, so the handler keeps a Ref instead of a raw
  // pointer and ignores the result if the Ref is empty.
  Ref<ShowAds_QX> self(this);
  return [self](ShowResult result) {
    if (ShowAds_QX* ads = self.Get()) ads->HandleShowResult(result);
  };
}

void ShowAds_QX::HideIndicators() {
  SetActive(rewarded, false);
  SetActive(simple, false);
}

void ShowAds_QX::ShowRewardedAd() {
  // The returned network is ignored: when neither has a video ready, the press has no effect.
  RewardedVideo::Request(ResultHandler());
}

void ShowAds_QX::HandleShowResult(ShowResult result) {
  if (RewardedVideo::HandleShowResult(result)) Data_QX::RewardedAdWatched();
}

void ShowAds_QX::ShowVideoRewardedAd() {
  HideIndicators();
  // Readiness is tested here instead of through RewardedVideo::Request, which would fall back to
  // AppLovin.
  if (VideoAds::IsReady(VideoAds::kRewardedPlacement))
    VideoAds::Show(VideoAds::kRewardedPlacement, ResultHandler());
}

void ShowAds_QX::ShowAppLovinRewarded() {
  HideIndicators();
  // No handler is passed, since the reward comes back as an AppLovin event.
  if (Lovin_QX::IsIncentInterstitialReady()) Lovin_QX::ShowRewardedInterstitial();
}

void ShowAds_QX::ShowVideoAd() {
  HideIndicators();
  if (VideoAds::IsReady()) {
    // Switched on only once an ad is known to be ready, so a press without one leaves both
    // indicators off.
    SetActive(simple, true);
    VideoAds::Show();
  }
}

void ShowAds_QX::ShowVungle() {
  HideIndicators();
}

void ShowAds_QX::VungleRewarded() {
  HideIndicators();
}

void ShowAds_QX::EnableRewarded() {
  SetActive(rewarded, true);
}

void ShowAds_QX::EnableSimple() {
  SetActive(simple, true);
}

void ShowAds_QX::ChartBoost() {
  Log::Info("ChartBoost MainMenuStart");
  if (Chartboost::HasInterstitial("MainMenuStart")) {
    Chartboost::ShowInterstitial("MainMenuStart");
    Log::Info("ChartBoost Shown MainMenuStart");
  } else {
    Log::Info("ChartBoost not available MainMenuStart");
    Chartboost::CacheInterstitial("MainMenuStart");
  }
}

void ShowAds_QX::ChartBoostMMEnd() {
  ShowOrCache("MainMenuEnd");
}

void ShowAds_QX::ChartBoostGLEnd() {
  ShowOrCache("GameLoopEnd");
}

void ShowAds_QX::ChartBoostStatic() {
  ShowOrCache("Static");
}

void ShowAds_QX::AdMobBanner() {
  AdMob_QX::RequestBanner();
}

void ShowAds_QX::AdMobInterstitial() {
  if (AdMob_QX::IsInterstitialReady()) AdMob_QX::ShowInterstitial();
}

void ShowAds_QX::HideAdMobBanner() {
  AdMob_QX::HideBanner();
}

void ShowAds_QX::DestroyAdMobBanner() {
  AdMob_QX::DestroyBanner();
}

void ShowAds_QX::ShowAppLovin() {
  if (Lovin_QX::HasPreloadedInterstitial()) Lovin_QX::ShowInterstitial();
}

void ShowAds_QX::ShowAppLovinBanner() {
  Lovin_QX::ShowBanner();
}

void ShowAds_QX::HideAppLovinBanner() {
  Lovin_QX::HideBanner();
}

void ShowAds_QX::DestroyAppLovinBanner() {}

}  // namespace sr
