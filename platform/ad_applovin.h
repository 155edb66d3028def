#pragma once
// The AppLovin network: one preloaded interstitial, one rewarded ("incentivised") video and a
// banner. Static operations on the installed AdServices; nothing loads before InitializeSdk.
// Its events are text messages delivered on the main thread to the AppLovinEventReceiver
// component of the active object registered by name:
//   "LOADEDINTER", "LOADEDREWARDED"   an interstitial / rewarded video finished loading
//   "LOADFAILED"                      a load failed
//   "DISPLAYEDINTER", "HIDDENINTER"   an interstitial went on / off screen
//   "VIDEOBEGAN", "VIDEOSTOPPED"      a rewarded video went on / off screen
//   "REWARDAPPROVEDINFO|<amount>|<currency>"   a rewarded video was watched to its end
//                                     (sent just before "VIDEOSTOPPED")

#include <string_view>

namespace sr {

/// Where the AppLovin banner sits on each axis.
enum class AppLovinBannerX { Left, Center, Right };
enum class AppLovinBannerY { Top, Center, Bottom };

class AppLovin {
 public:
  /// Sets the SDK key used by InitializeSdk.
  static void SetSdkKey(std::string_view key);
  /// Starts the service with the key set before.
  static void InitializeSdk();
  static bool IsInitialized();
  /// The key given to SetSdkKey.
  static std::string_view SdkKey();
  /// Events go to the active object of this name from now on.
  static void SetEventReceiver(std::string_view objectName);

  /// Starts loading an interstitial unless one is loaded or loading.
  static void PreloadInterstitial();
  static bool HasPreloadedInterstitial();
  /// Shows the preloaded interstitial; nothing when none is loaded.
  static void ShowInterstitial();

  /// Starts loading a rewarded video unless one is loaded or loading.
  static void LoadRewardedInterstitial();
  static bool IsIncentInterstitialReady();
  /// Shows the loaded rewarded video; nothing when none is loaded.
  static void ShowRewardedInterstitial();

  /// Shows a banner at this place of the screen (loads it first if needed).
  static void ShowAd(AppLovinBannerX x, AppLovinBannerY y);
  /// Hides the banner.
  static void HideAd();
  /// True while the banner is on screen.
  static bool IsBannerVisible();

  /// Delivers `text` to the registered receiver exactly as the network's own events go (test
  /// driving and tools).
  static void DeliverEvent(std::string_view text);
  /// Calls of LoadRewardedInterstitial / PreloadInterstitial on the installed service,
  /// including those refused because an ad was already loaded or loading.
  static int RewardedLoadRequests();
  static int InterstitialLoadRequests();
};

}  // namespace sr
