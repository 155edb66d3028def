#pragma once

#include <functional>
#include <string_view>

namespace sr {

/// Outcome of a shown video ad, reported once when the ad closes.
enum class ShowResult { Failed, Skipped, Finished };

/// The video ad network, reached through static operations. It has a default placement (used
/// for interstitial videos) and named placements such as "rewardedVideo". Everything, including
/// the result handler, runs on the engine's main thread. Without an installed ad service
/// (AdServices) nothing is ever ready and Show reports Failed.
class VideoAds {
 public:
  /// Called once when a shown video closes.
  using ResultHandler = std::function<void(ShowResult)>;

  /// Placement name of rewarded videos.
  static constexpr std::string_view kRewardedPlacement = "rewardedVideo";
  /// Name of the default placement (interstitial videos), which callers never pass.
  static constexpr std::string_view kDefaultPlacement = "video";

  /// Starts the network with its game id; testMode asks the network for its test ads. Both
  /// placements then load by themselves, and load again after each show or failed load.
  /// A second call changes nothing.
  static void Initialize(std::string_view gameId, bool testMode);
  /// True once Initialize has run on the installed ad service.
  static bool IsInitialized();
  /// The game id and test mode Initialize was given (empty and false before).
  static std::string_view GameId();
  static bool TestMode();
  /// True when the default placement has a video loaded.
  static bool IsReady();
  /// True when `placement` has a video loaded.
  static bool IsReady(std::string_view placement);
  /// Shows the default placement; no result is reported to the caller.
  static void Show();
  /// Shows `placement`; `onResult` is called once on the main thread when the video closes
  /// (Failed, also when nothing was ready). A null handler is allowed.
  static void Show(std::string_view placement, ResultHandler onResult);
};

}  // namespace sr
