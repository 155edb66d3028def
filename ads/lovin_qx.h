#pragma once
// The game's adapter to AppLovin. Its start step starts the service, keeps a rewarded video
// and an interstitial loading and registers its object as the receiver of AppLovin's events;
// the events turn an approved reward into the game's reward call, mute the game while an
// AppLovin ad plays and reload failed rewarded videos (at most 100 times outside the menu).
// Other components reach AppLovin through its static operations.

#include <string>

#include "engine/core/behaviour.h"
#include "platform/ad_applovin_receiver.h"

namespace sr {

/// Which scene was active: its name and build index.
struct SceneHandle {
  std::string name;
  int buildIndex = -1;
};

class Lovin_QX : public Behaviour, public AppLovinEventReceiver {
 public:
  /// AppLovin SDK key, process-wide, copied in by AdsIds_QX.
  static std::string sdkKey;
  /// Scene active when the last event arrived.
  SceneHandle ActiveSceneName;
  /// Build index of the menu scene.
  int MenuSceneName = 1;
  /// Rewarded-video reloads after load failures since the last event in the menu scene.
  int count = 0;

  /// Start-up: survive scene loads, initialise with sdkKey, load a rewarded video, register
  /// as the event receiver, preload an interstitial.
  void Start() override;
  /// One AppLovin event.
  void onAppLovinEventReceived(const std::string& ev) override;

  // The AppLovin operations the other ad components use (platform/ad_applovin.h).
  /// True when an interstitial is preloaded.
  static bool HasPreloadedInterstitial();
  /// Asks for an interstitial unless one is loaded or loading.
  static void PreloadInterstitial();
  /// Shows the preloaded interstitial, if any.
  static void ShowInterstitial();
  /// True when a rewarded video is loaded.
  static bool IsIncentInterstitialReady();
  /// Asks for a rewarded video unless one is loaded or loading.
  static void LoadRewardedInterstitial();
  /// Shows the rewarded video, if loaded; its reward arrives as an event.
  static void ShowRewardedInterstitial();
  /// The banner, centred at the bottom of the screen.
  static void ShowBanner();
  /// Hides the banner.
  static void HideBanner();

  /// Puts the process-wide values back to their values at process start (tests).
  static void ResetForTests();
};

}  // namespace sr
