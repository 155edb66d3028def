#include "platform/video_ads.h"

#include <string>
#include <utility>

#include "engine/core/log.h"
#include "platform/ad_services.h"

namespace sr {
namespace {

AdNetworkSim::LoadId LoadOf(AdServices& services, std::string_view placement) {
  auto& placements = services.VideoAds().placements;
  auto it = placements.find(placement);
  return it == placements.end() ? 0 : it->second;
}

// Starts (or restarts) the load of one placement. A failed load is tried again at once, so
// the next attempt ends one load time later: the network keeps its placements filled.
void LoadPlacement(AdServices& services, const std::string& placement) {
  AdNetworkSim& network = services.Network(AdNetworkId::VideoAds);
  AdNetworkSim::LoadHandlers handlers;
  handlers.failed = [placement](const std::string&) {
    if (AdServices* current = AdServices::Current()) LoadPlacement(*current, placement);
  };
  AdKind kind = placement == VideoAds::kRewardedPlacement ? AdKind::Rewarded : AdKind::Interstitial;
  services.VideoAds().placements[placement] = network.StartLoad(placement, kind, handlers);
}

ShowResult ResultOf(AdClose how) {
  return how == AdClose::Finished ? ShowResult::Finished : ShowResult::Skipped;
}

// Shows `placement`; false when it could not go on screen.
bool ShowPlacement(std::string_view placement, VideoAds::ResultHandler onResult) {
  AdServices* services = AdServices::Current();
  if (!services || !services->VideoAds().initialized) return false;
  AdNetworkSim& network = services->Network(AdNetworkId::VideoAds);
  AdNetworkSim::LoadId id = LoadOf(*services, placement);
  std::string name(placement);
  AdNetworkSim::ShowHandlers handlers;
  handlers.closed = [name, onResult = std::move(onResult)](AdClose how) {
    // The placement loads its next video before the caller hears of this one.
    if (AdServices* current = AdServices::Current()) LoadPlacement(*current, name);
    if (onResult) onResult(ResultOf(how));
  };
  if (!network.Show(id, std::move(handlers))) return false;
  network.Release(id);
  return true;
}

}  // namespace

void VideoAds::Initialize(std::string_view gameId, bool testMode) {
  AdServices* services = AdServices::Current();
  if (!services) {
    Log::Error("VideoAds: no ad service installed; the video ad network stays off");
    return;
  }
  AdServices::VideoAdsState& state = services->VideoAds();
  if (state.initialized) return;
  state.initialized = true;
  state.gameId = std::string(gameId);
  state.testMode = testMode;
  LoadPlacement(*services, std::string(kDefaultPlacement));
  LoadPlacement(*services, std::string(kRewardedPlacement));
}

bool VideoAds::IsInitialized() {
  AdServices* services = AdServices::Current();
  return services && services->VideoAds().initialized;
}

std::string_view VideoAds::GameId() {
  AdServices* services = AdServices::Current();
  return services ? std::string_view(services->VideoAds().gameId) : std::string_view();
}

bool VideoAds::TestMode() {
  AdServices* services = AdServices::Current();
  return services && services->VideoAds().testMode;
}

bool VideoAds::IsReady() {
  return IsReady(kDefaultPlacement);
}

bool VideoAds::IsReady(std::string_view placement) {
  AdServices* services = AdServices::Current();
  if (!services || !services->VideoAds().initialized) return false;
  return services->Network(AdNetworkId::VideoAds).IsReady(LoadOf(*services, placement));
}

void VideoAds::Show() {
  ShowPlacement(kDefaultPlacement, nullptr);
}

void VideoAds::Show(std::string_view placement, ResultHandler onResult) {
  // The handler is kept by ShowPlacement only when the video goes on screen.
  auto handler = std::make_shared<ResultHandler>(std::move(onResult));
  if (ShowPlacement(placement, [handler](ShowResult r) {
        if (*handler) (*handler)(r);
      }))
    return;
  Log::Error("VideoAds: placement \"{}\" is not ready; nothing shown", placement);
  if (*handler) (*handler)(ShowResult::Failed);
}

}  // namespace sr
