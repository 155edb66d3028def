/*
 * Keeps one banner and one interstitial within reach of the whole process. The ids and banner
 * settings must be in the static fields before Start runs, because Start maps the settings and
 * sends the first banner and interstitial requests from them. From then on the interstitial is
 * replaced by a freshly requested one when it is shown, when it closes, or when
 * IsInterstitialReady finds it not loaded. The handlers are static, so events can arrive without a
 * living component.
 */
#include "ads/ad_mob_qx.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "platform/ad_admob_banner.h"
#include "platform/ad_admob_interstitial.h"

namespace sr {

std::shared_ptr<AdMobBannerView> AdMob_QX::bannerView;
std::shared_ptr<AdMobInterstitial> AdMob_QX::interstitial;
std::string AdMob_QX::bannerID;
std::string AdMob_QX::interstitialID;
std::string AdMob_QX::appId;
BannerSize AdMob_QX::bannerSize = BannerSize::Banner;
BannerPosition AdMob_QX::bannerPosition = BannerPosition::Bottom;
std::optional<AdMobAdSize> AdMob_QX::adSize;
AdMobPosition AdMob_QX::adPosition = AdMobPosition::Top;
std::string AdMob_QX::testDeviceId;

void AdMob_QX::Start() {
  if (!appId.empty()) AdMob::Initialize(appId);
  GetObject().SurviveSceneLoads();
  // Mapping has to come first: RequestBanner gives up while adSize is empty.
  MapBannerSettings();
  RequestBanner();
  RequestInterstitial();
}

// Neither switch has a default. A size without a case, met before the first mapping, leaves adSize
// empty, so RequestBanner logs an error; a position without one leaves Top.
void AdMob_QX::MapBannerSettings() {
  switch (bannerPosition) {
    case BannerPosition::Bottom:
      adPosition = AdMobPosition::Bottom;
      break;
    case BannerPosition::Top:
      adPosition = AdMobPosition::Top;
      break;
    case BannerPosition::TopLeft:
      adPosition = AdMobPosition::TopLeft;
      break;
    case BannerPosition::TopRight:
      adPosition = AdMobPosition::TopRight;
      break;
    case BannerPosition::BottomLeft:
      adPosition = AdMobPosition::BottomLeft;
      break;
    case BannerPosition::BottomRight:
      adPosition = AdMobPosition::BottomRight;
      break;
    case BannerPosition::Center:
      adPosition = AdMobPosition::Center;
      break;
  }
  switch (bannerSize) {
    case BannerSize::Banner:
      adSize = AdMobAdSize::Banner;
      break;
    case BannerSize::SmartBanner:
      adSize = AdMobAdSize::SmartBanner;
      break;
    case BannerSize::MediumRectangle:
      adSize = AdMobAdSize::MediumRectangle;
      break;
    case BannerSize::IABBanner:
      adSize = AdMobAdSize::IABBanner;
      break;
    case BannerSize::Leaderboard:
      adSize = AdMobAdSize::Leaderboard;
      break;
  }
}

AdMobRequest AdMob_QX::createAdRequest() {
  AdMobRequest request;
  request.testDevices.push_back(testDeviceId);
  return request;
}

void AdMob_QX::RequestBanner() {
  if (!adSize) {
    // Only before the start step has mapped the settings: AdMob has no banner without one.
    Log::Error("AdMob_QX: banner format not set yet; no banner requested");
    return;
  }
  // HideBanner and DestroyBanner act on whatever bannerView holds, so after this assignment they
  // reach only the new banner.
  bannerView = AdMobBannerView::Create(bannerID, *adSize, adPosition);
  // Listeners go on before LoadAd, so that no event of the load can be missed.
  bannerView->onAdLoaded.AddListener(&HandleAdLoaded);
  bannerView->onAdFailedToLoad.AddListener(&HandleAdFailedToLoad);
  bannerView->onAdOpening.AddListener(&HandleAdOpened);
  bannerView->onAdClosed.AddListener(&HandleAdClosed);
  bannerView->onAdLeavingApplication.AddListener(&HandleAdLeftApplication);
  bannerView->LoadAd(createAdRequest());
}

void AdMob_QX::RequestInterstitial() {
  interstitial = AdMobInterstitial::Create(interstitialID);
  interstitial->onAdLoaded.AddListener(&HandleInterstitialLoaded);
  interstitial->onAdFailedToLoad.AddListener(&HandleInterstitialFailedToLoad);
  interstitial->onAdOpening.AddListener(&HandleInterstitialOpened);
  interstitial->onAdClosed.AddListener(&HandleInterstitialClosed);
  interstitial->onAdLeavingApplication.AddListener(&HandleInterstitialLeftApplication);
  interstitial->LoadAd(createAdRequest());
}

// More than a query: a false answer has already replaced the current interstitial, even one still
// loading, with a new request. Ask when an ad is to be shown, not repeatedly while waiting.
bool AdMob_QX::IsInterstitialReady() {
  if (interstitial && interstitial->IsLoaded()) return true;
  RequestInterstitial();
  return false;
}

// Does not test whether the ad has loaded; callers ask IsInterstitialReady first.
void AdMob_QX::ShowInterstitial() {
  if (!interstitial) return;
  interstitial->Show();
  RequestInterstitial();
}

void AdMob_QX::HideBanner() {
  if (bannerView) bannerView->Hide();
}

void AdMob_QX::DestroyBanner() {
  if (bannerView) bannerView->Destroy();
}

void AdMob_QX::HandleAdLoaded() {
  Log::Info("HandleAdLoaded event received.");
}

void AdMob_QX::HandleAdFailedToLoad(const std::string& message) {
  Log::Info("HandleFailedToReceiveAd event received with message: {}", message);
}

void AdMob_QX::HandleAdOpened() {
  Log::Info("HandleAdOpened event received");
}

void AdMob_QX::HandleAdClosed() {
  Log::Info("HandleAdClosed event received");
}

void AdMob_QX::HandleAdLeftApplication() {
  Log::Info("HandleAdLeftApplication event received");
}

void AdMob_QX::HandleInterstitialLoaded() {
  Log::Info("HandleInterstitialLoaded event received.");
}

// Nothing is retried here; a new request comes from the next IsInterstitialReady call that finds
// nothing loaded.
void AdMob_QX::HandleInterstitialFailedToLoad(const std::string& message) {
  Log::Info("HandleInterstitialFailedToLoad event received with message: {}", message);
}

void AdMob_QX::HandleInterstitialOpened() {
  Log::Info("HandleInterstitialOpened event received");
}

void AdMob_QX::HandleInterstitialClosed() {
  // ShowInterstitial has already requested a successor, which this replaces: showing A requests B,
  // and the close of A requests C, the one then held.
  RequestInterstitial();
  Log::Info("HandleInterstitialClosed event received");
}

void AdMob_QX::HandleInterstitialLeftApplication() {
  Log::Info("HandleInterstitialLeftApplication event received");
}

// With adSize empty again, RequestBanner refuses until the settings are mapped anew.
void AdMob_QX::ResetForTests() {
  bannerView.reset();
  interstitial.reset();
  bannerID.clear();
  interstitialID.clear();
  appId.clear();
  bannerSize = BannerSize::Banner;
  bannerPosition = BannerPosition::Bottom;
  adSize.reset();
  adPosition = AdMobPosition::Top;
  testDeviceId.clear();
}

}  // namespace sr
