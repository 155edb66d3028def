#pragma once
// The game's adapter to AdMob. It owns the current banner and interstitial in process-wide
// values, so every scene and ad component reaches the same ads through its static operations.
// Its start step starts the service, requests a banner and an interstitial, and marks its
// object to survive scene loads; an interstitial is kept loading from then on. Every AdMob
// event writes one log line.

#include <memory>
#include <optional>
#include <string>

#include "ads/banner_position.h"
#include "ads/banner_size.h"
#include "engine/core/behaviour.h"
#include "platform/ad_admob.h"

namespace sr {

class AdMobBannerView;
class AdMobInterstitial;

class AdMob_QX : public Behaviour {
 public:
  // Process-wide values.
  /// The current banner; empty until the first banner request.
  static std::shared_ptr<AdMobBannerView> bannerView;
  /// The current interstitial; empty until the first interstitial request.
  static std::shared_ptr<AdMobInterstitial> interstitial;
  /// Ad unit ids and app id, copied in by AdsIds_QX.
  static std::string bannerID;
  static std::string interstitialID;
  static std::string appId;
  /// Requested banner format and position, copied in by AdsIds_QX.
  static BannerSize bannerSize;
  static BannerPosition bannerPosition;
  /// bannerSize as an AdMob format; empty until mapped.
  static std::optional<AdMobAdSize> adSize;
  /// bannerPosition as an AdMob position; top until mapped.
  static AdMobPosition adPosition;
  /// The test device every request declares (15 digits, settings data).
  static std::string testDeviceId;

  /// Start-up sequence.
  void Start() override;

  /// A new banner at adPosition with format adSize for bannerID, subscribed and loading. The
  /// previous banner stays where it is, out of reach.
  static void RequestBanner();
  /// A new interstitial for interstitialID, subscribed and loading; the previous one is
  /// dropped (its events still arrive).
  static void RequestInterstitial();
  /// A fresh request that declares the test device.
  static AdMobRequest createAdRequest();
  /// True when the current interstitial has loaded; otherwise requests a new one, false.
  static bool IsInterstitialReady();
  /// Shows the current interstitial, then at once requests the next one.
  static void ShowInterstitial();
  static void HideBanner();
  static void DestroyBanner();

  /// bannerPosition into adPosition and bannerSize into adSize; out-of-range values leave
  /// them unchanged.
  static void MapBannerSettings();

  // Event handlers: one information line each.
  static void HandleAdLoaded();
  static void HandleAdFailedToLoad(const std::string& message);
  static void HandleAdOpened();
  static void HandleAdClosed();
  static void HandleAdLeftApplication();
  static void HandleInterstitialLoaded();
  static void HandleInterstitialFailedToLoad(const std::string& message);
  static void HandleInterstitialOpened();
  static void HandleInterstitialClosed();
  static void HandleInterstitialLeftApplication();

  /// Puts the process-wide values back to their values at process start (tests).
  static void ResetForTests();
};

}  // namespace sr
