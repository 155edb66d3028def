#pragma once
// One AdMob banner: made for an ad unit with a format and a position, loaded with a request;
// it appears on screen by itself once loaded and stays there, also after its maker has
// dropped it, until it is hidden or destroyed. Its events run on the main thread.

#include <memory>
#include <string>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "platform/ad_admob.h"
#include "platform/ad_network_sim.h"

namespace sr {

class AdMobBannerView : public std::enable_shared_from_this<AdMobBannerView> {
 public:
  /// A new banner; nothing loads before LoadAd.
  static std::shared_ptr<AdMobBannerView> Create(std::string unitId, AdMobAdSize size,
                                                 AdMobPosition position);
  ~AdMobBannerView();
  AdMobBannerView(const AdMobBannerView&) = delete;
  AdMobBannerView& operator=(const AdMobBannerView&) = delete;

  /// Loaded (and on screen unless hidden); failed to load, with the failure message.
  Event<> onAdLoaded;
  Event<const std::string&> onAdFailedToLoad;
  /// The banner opened a full-screen page, closed it, or sent the player out of the app
  /// (test banners have no destination: never raised here).
  Event<> onAdOpening;
  Event<> onAdClosed;
  Event<> onAdLeavingApplication;

  /// Starts loading; once loaded the banner shows unless hidden. Nothing without a service.
  void LoadAd(const AdMobRequest& request);
  /// Shows a loaded banner again after Hide.
  void Show();
  /// Takes the banner off screen; it stays loaded.
  void Hide();
  /// Removes the banner from the screen for good.
  void Destroy();

  /// True once a load has filled.
  bool IsLoaded() const { return loaded_; }
  /// True while it is on screen.
  bool IsVisible() const;
  /// The banner's screen object (the canvas holding it), once loaded; null otherwise.
  Object* ScreenObject() const { return screen_.Get(); }
  /// What it was made with, and the request of the last LoadAd.
  const std::string& UnitId() const { return unitId_; }
  AdMobAdSize Size() const { return size_; }
  AdMobPosition Position() const { return position_; }
  const AdMobRequest& LastRequest() const { return request_; }

 private:
  AdMobBannerView(std::string unitId, AdMobAdSize size, AdMobPosition position)
      : unitId_(std::move(unitId)), size_(size), position_(position) {}
  void OnLoaded();
  void ReleaseLoad();

  std::string unitId_;
  AdMobAdSize size_;
  AdMobPosition position_;
  AdMobRequest request_;
  AdNetworkSim::LoadId load_ = 0;
  uint64_t service_ = 0;  // AdServices::Serial of the load
  bool loaded_ = false;
  bool hidden_ = false;
  bool destroyed_ = false;
  ObjectRef screen_;
};

}  // namespace sr
