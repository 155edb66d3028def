#pragma once
// One AdMob interstitial: made for an ad unit, loaded with a request, shown once. Its events
// run on the main thread. A load or show in progress keeps the interstitial alive until its
// last event, also when its maker has dropped it, as the vendor SDK does.

#include <memory>
#include <string>

#include "engine/core/event.h"
#include "platform/ad_admob.h"
#include "platform/ad_network_sim.h"

namespace sr {

class AdMobInterstitial : public std::enable_shared_from_this<AdMobInterstitial> {
 public:
  /// A new interstitial for the ad unit `unitId`; nothing loads before LoadAd.
  static std::shared_ptr<AdMobInterstitial> Create(std::string unitId);
  ~AdMobInterstitial();
  AdMobInterstitial(const AdMobInterstitial&) = delete;
  AdMobInterstitial& operator=(const AdMobInterstitial&) = delete;

  /// Loaded; failed to load (with the failure message); went on screen; closed.
  Event<> onAdLoaded;
  Event<const std::string&> onAdFailedToLoad;
  Event<> onAdOpening;
  Event<> onAdClosed;
  /// The player left the app from the ad (test ads have no destination: never raised here).
  Event<> onAdLeavingApplication;

  /// Starts loading; a load already started is dropped. Nothing without an ad service.
  void LoadAd(const AdMobRequest& request);
  /// True once loaded and not yet shown.
  bool IsLoaded() const;
  /// Shows it full-screen when loaded; nothing otherwise.
  void Show();
  /// Drops the loaded ad; the interstitial can load again.
  void Destroy();

  /// The ad unit it was made for.
  const std::string& UnitId() const { return unitId_; }
  /// The request of the last LoadAd.
  const AdMobRequest& LastRequest() const { return request_; }

 private:
  explicit AdMobInterstitial(std::string unitId) : unitId_(std::move(unitId)) {}
  void ReleaseLoad();
  // The network of the service the current load belongs to, or null.
  AdNetworkSim* LoadNetwork() const;

  std::string unitId_;
  AdMobRequest request_;
  AdNetworkSim::LoadId load_ = 0;
  uint64_t service_ = 0;  // AdServices::Serial of the load
};

}  // namespace sr
