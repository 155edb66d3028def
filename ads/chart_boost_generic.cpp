/*
 * Walks down a list of networks when the component is enabled, until one has an ad ready.
 * ShowOrCache and ShowOrPreloadAppLovin return true after showing, which ends the walk, and
 * otherwise leave a request behind for a later visit. The two static flags are shared between
 * instances, so the first-menu delay and the game-end alternation carry across components.
 */
#include "ads/chart_boost_generic.h"

#include <string_view>

#include "ads/ad_mob_qx.h"
#include "ads/lovin_qx.h"
#include "platform/ad_chartboost.h"
#include "platform/video_ads.h"

namespace sr {
namespace {

// Shows Chartboost's interstitial at `location` (true), or asks for one there (false).
bool ShowOrCache(std::string_view location) {
  if (Chartboost::HasInterstitial(location)) {
    Chartboost::ShowInterstitial(location);
    return true;
  }
  Chartboost::CacheInterstitial(location);
  return false;
}

// AppLovin's preloaded interstitial (true), or a preload request (false).
bool ShowOrPreloadAppLovin() {
  if (Lovin_QX::HasPreloadedInterstitial()) {
    Lovin_QX::ShowInterstitial();
    return true;
  }
  Lovin_QX::PreloadInterstitial();
  return false;
}

}  // namespace

bool ChartBoostGeneric::firstTimeOnMainMenu = true;
bool ChartBoostGeneric::firstEnd = true;

void ChartBoostGeneric::OnCreate() {
  // Requested ahead because ShowOrCache shows only what is already there when a placement runs.
  for (std::string_view location : {"MainMenuEnd", "MainMenuStart", "Static", "GameLoopEnd"})
    if (!Chartboost::HasInterstitial(location)) Chartboost::CacheInterstitial(location);
}

void ChartBoostGeneric::OnEnable() {
  switch (CallTypeName) {
    case CallType::MainMenu:
      if (firstTimeOnMainMenu) {
        // Cleared before the delay has passed, so another main-menu enabling in the meantime takes
        // the undelayed path below.
        firstTimeOnMainMenu = false;
        Invoke(&ChartBoostGeneric::MainMenuDelay, delay, "MainMenuDelay");
        return;
      }
      if (ShowOrCache("MainMenuEnd")) return;
      OrderA();
      return;
    case CallType::Selection:
      if (ShowOrCache("Static")) return;
      OrderB();
      return;
    case CallType::Pause:
      OrderA();
      return;
    case CallType::GameEnd:
      if (ShowOrCache("GameLoopEnd")) return;
      // Reached only when Chartboost had nothing, so its ads do not advance the alternation: three
      // game ends without it run A, B, A, but if it serves the second they run A, Chartboost, B.
      if (firstEnd) {
        firstEnd = false;
        OrderA();
      } else {
        firstEnd = true;
        OrderB();
      }
      return;
  }
}

void ChartBoostGeneric::OrderA() {
  if (ShowOrPreloadAppLovin()) return;
  if (AdMob_QX::IsInterstitialReady()) {
    AdMob_QX::ShowInterstitial();
    return;
  }
  // By now both AppLovin and AdMob have been asked for a new ad.
  if (VideoAds::IsReady()) VideoAds::Show();
}

void ChartBoostGeneric::OrderB() {
  if (AdMob_QX::IsInterstitialReady()) {
    AdMob_QX::ShowInterstitial();
    return;
  }
  if (ShowOrPreloadAppLovin()) return;
  if (VideoAds::IsReady()) VideoAds::Show();
}

void ChartBoostGeneric::MainMenuDelay() {
  if (ShowOrCache("MainMenuStart")) return;
  if (ShowOrPreloadAppLovin()) return;
  if (VideoAds::IsReady()) VideoAds::Show();
}

void ChartBoostGeneric::ResetForTests() {
  firstTimeOnMainMenu = true;
  firstEnd = true;
}

}  // namespace sr
