#pragma once
// The rewarded-video request every paying control follows, and the shared handling of the
// video ad network's result. The video ad network's "rewardedVideo" comes first and reports
// to the caller's handler; AppLovin's rewarded video comes second and pays through its own
// reward event (Lovin_QX -> Data_QX::RewardedAdWatched), never through the handler.

#include "platform/video_ads.h"

namespace sr {

class RewardedVideo {
 public:
  /// Which network a request started.
  enum class Started { None, VideoAds, AppLovin };

  /// Starts at most one rewarded video: the video ad network's with `onResult` as its result
  /// handler, else AppLovin's, else nothing.
  static Started Request(VideoAds::ResultHandler onResult);
  /// Writes the game's log line for `result`; true when the video finished and the caller
  /// pays.
  static bool HandleShowResult(ShowResult result);
};

}  // namespace sr
