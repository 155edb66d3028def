#pragma once
// Buttons that start each kind of ad directly (test and debug screens): rewarded videos of
// either network, interstitials of each network, and the AdMob and AppLovin banners. On start
// it asks Chartboost to cache an interstitial at each of the game's locations that has none.

#include "engine/core/behaviour.h"
#include "platform/video_ads.h"

namespace sr {

class Object;

class ShowAds_QX : public Behaviour {
 public:
  // Scene data: indicator panels or buttons the operations switch on and off.
  Object* simple = nullptr;
  Object* rewarded = nullptr;

  /// Caches Chartboost interstitials at "MainMenuEnd", "MainMenuStart", "Static" and
  /// "GameLoopEnd" where none is cached.
  void Start() override;

  /// Rewarded-video request; a finished video pays through Data_QX::RewardedAdWatched.
  void ShowRewardedAd();
  /// The video network's result: logs it, and pays through Data_QX when finished.
  void HandleShowResult(ShowResult result);
  /// Indicators off; the video network's "rewardedVideo" when ready (no AppLovin fallback).
  void ShowVideoRewardedAd();
  /// Indicators off; AppLovin's rewarded video when ready.
  void ShowAppLovinRewarded();
  /// Indicators off; the video network's default placement when ready, with `simple` on.
  void ShowVideoAd();
  /// Indicators off; nothing else (the network they named is gone).
  void ShowVungle();
  void VungleRewarded();
  /// Switch the `rewarded` / `simple` indicator on.
  void EnableRewarded();
  void EnableSimple();
  /// Chartboost at "MainMenuStart", with its log lines: shows the cached ad or caches one.
  void ChartBoost();
  /// Chartboost at "MainMenuEnd", "GameLoopEnd", "Static": shows the cached ad or caches one.
  void ChartBoostMMEnd();
  void ChartBoostGLEnd();
  void ChartBoostStatic();
  /// AdMob_QX::RequestBanner.
  void AdMobBanner();
  /// AdMob's interstitial when ready (a not-ready answer asks for one).
  void AdMobInterstitial();
  /// AdMob_QX::HideBanner / DestroyBanner.
  void HideAdMobBanner();
  void DestroyAdMobBanner();
  /// AppLovin's preloaded interstitial when there is one.
  void ShowAppLovin();
  /// AppLovin's banner, centred at the bottom; hidden again by HideAppLovinBanner.
  void ShowAppLovinBanner();
  void HideAppLovinBanner();
  /// Does nothing: the banner is only ever hidden.
  void DestroyAppLovinBanner();

 private:
  void HideIndicators();
  VideoAds::ResultHandler ResultHandler();
};

}  // namespace sr
