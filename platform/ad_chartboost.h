#pragma once
// The Chartboost network: interstitials cached at named locations ("MainMenuStart",
// "GameLoopEnd", ...). Static operations on the installed AdServices; without one nothing is
// cached and nothing is shown. The app id and signature are the service's own settings
// (settings data), so nothing is passed at run time. Main thread only.

#include <string_view>

namespace sr {

class Chartboost {
 public:
  /// True when an interstitial is cached (loaded) at `location`.
  static bool HasInterstitial(std::string_view location);
  /// Shows the interstitial cached at `location` full-screen; nothing when none is cached.
  /// The location is empty again once it is shown.
  static void ShowInterstitial(std::string_view location);
  /// Starts caching an interstitial at `location`, unless one is cached or on its way.
  static void CacheInterstitial(std::string_view location);
  /// True while an interstitial for `location` is loading (diagnostics and tests).
  static bool IsCaching(std::string_view location);
};

}  // namespace sr
