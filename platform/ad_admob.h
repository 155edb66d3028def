#pragma once
// The AdMob network: service start-up, its banner positions and formats, and the request that
// every banner and interstitial load carries. Banners and interstitials are AdMobBannerView
// and AdMobInterstitial. Static operations on the installed AdServices.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace sr {

/// Where AdMob places a banner on the screen.
enum class AdMobPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
/// AdMob's standard banner formats.
enum class AdMobAdSize { Banner, SmartBanner, MediumRectangle, IABBanner, Leaderboard };

/// What a load asks for: the test devices declared on it.
struct AdMobRequest {
  std::vector<std::string> testDevices;
};

class AdMob {
 public:
  /// Starts the service with the app id; a second call changes nothing.
  static void Initialize(std::string_view appId);
  static bool IsInitialized();
  /// The app id Initialize was given.
  static std::string_view AppId();

  /// Size of a format in reference pixels (dp); a width of 0 spans the screen.
  static Vec2 SizeOf(AdMobAdSize size);
  /// Anchor of a position on the screen, as fractions (0, 0) bottom left to (1, 1) top right.
  static Vec2 AnchorOf(AdMobPosition position);
};

}  // namespace sr
