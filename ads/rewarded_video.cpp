/*
 * Picks a network for one request and decides whether a result pays. Readiness is checked in a
 * fixed order and the first ready network wins, so a single request cannot start two videos.
 */
#include "ads/rewarded_video.h"

#include "ads/lovin_qx.h"
#include "engine/core/log.h"

namespace sr {

RewardedVideo::Started RewardedVideo::Request(VideoAds::ResultHandler onResult) {
  if (VideoAds::IsReady(VideoAds::kRewardedPlacement)) {
    VideoAds::Show(VideoAds::kRewardedPlacement, std::move(onResult));
    return Started::VideoAds;
  }
  // onResult goes unused on this path, so the caller gets no callback.
  if (Lovin_QX::IsIncentInterstitialReady()) {
    Lovin_QX::ShowRewardedInterstitial();
    return Started::AppLovin;
  }
  return Started::None;
}

bool RewardedVideo::HandleShowResult(ShowResult result) {
  switch (result) {
    case ShowResult::Failed:
      Log::Error("The ad failed to be shown.");
      return false;
    case ShowResult::Skipped:
      Log::Info("The ad was skipped before reaching the end.");
      return false;
    case ShowResult::Finished:
      Log::Info("The ad was successfully shown.");
      return true;
  }
  // A value not handled above pays nothing.
  return false;
}

}  // namespace sr
