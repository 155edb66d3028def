#pragma once
// The advertising settings of the game. When created it decides for the rest of the run which
// networks the game-end placement asks in which order (remote settings when the device has a
// network, fixed defaults otherwise) and whether Chartboost takes part, and hands the AdMob,
// AppLovin and video ad network adapters their identifiers. It must sit in the same scene as
// AdMob_QX and Lovin_QX, which read those identifiers in their start step.

#include <string>

#include "ads/banner_position.h"
#include "ads/banner_size.h"
#include "engine/core/behaviour.h"

namespace sr {

struct AdSettings;

class AdsIds_QX : public Behaviour {
 public:
  // Scene data (settings data assets/settings/ads.json; see ApplySettings).
  BannerPosition bannerPosition = BannerPosition::Bottom;
  BannerSize bannerSize = BannerSize::Banner;
  std::string chartboostId;
  std::string chartboostSignature;
  std::string adAppId;
  std::string adMobBanner;
  std::string adMobInterstitial;
  std::string applovinSdkKey;
  std::string videoAdsId;

  // Process-wide: they outlive every instance and scene for the whole run.
  /// Chartboost takes part in the placements.
  static bool CB_Promotion;
  /// Ad counter of the run (raised by the placements).
  static int adsCount;
  /// Network numbers asked by the priority chain, slot by slot: 0 Chartboost, 1 AdMob, 2 the
  /// video ad network, 3 AppLovin, anything else no network. Slot 4 is fetched, never asked.
  static int AdPriority0;
  static int AdPriority1;
  static int AdPriority2;
  static int AdPriority3;
  static int AdPriority4;

  /// The start-up sequence.
  void OnCreate() override;

  /// Fills the identifier and banner fields from settings data (scene builders), and gives
  /// AdMob_QX the test-device identifier.
  void ApplySettings(const AdSettings& settings);
  /// Puts the process-wide values back to their values at process start (tests).
  static void ResetForTests();
};

}  // namespace sr
