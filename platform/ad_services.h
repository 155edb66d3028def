#pragma once
// The in-process ad services of this build: the four ad networks (Chartboost, AdMob, AppLovin
// and the video ad network), each an AdNetworkSim configured from settings data, with their
// full-screen test ads and banners on screen. The network facades (Chartboost, AdMob*,
// AppLovin, VideoAds) reach the installed instance through static operations, as a vendor SDK
// is reached; without one installed nothing is ever ready and nothing is shown.
//
// Made after the engine it serves and installed into it (subsystem and service); destroying
// it uninstalls it. The networks move on in BeginFrame by the frame's unscaled time, so a
// paused game (time scale 0) still loads and plays ads.

#include <array>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/object.h"
#include "engine/core/subsystem.h"
#include "platform/ad_network_sim.h"
#include "platform/ad_settings.h"

namespace sr {

class Engine;

/// The four networks, in the order of the game's network numbers.
enum class AdNetworkId { Chartboost = 0, AdMob = 1, VideoAds = 2, AppLovin = 3 };

class AdServices final : public Subsystem {
 public:
  explicit AdServices(const AdSettings& settings);
  ~AdServices() override;
  AdServices(const AdServices&) = delete;
  AdServices& operator=(const AdServices&) = delete;

  /// Adds this as a subsystem and service of `engine` and makes it the instance the network
  /// facades use. At most one is installed at a time: a later Install replaces it.
  void Install(Engine& engine);
  /// Undoes Install(); the facades then see no networks.
  void Uninstall();
  /// The installed instance, or null.
  static AdServices* Current();
  /// The engine it is installed in, or null; the settings it was made with.
  Engine* InstalledEngine() const { return engine_; }
  const AdSettings& Settings() const { return settings_; }
  /// Unique per instance over the process: handles made with one service never act on the
  /// loads of a later one.
  uint64_t Serial() const { return serial_; }

  /// One network (tests drive them through SetFillForTests, CompleteLoadNow, CloseAd).
  AdNetworkSim& Network(AdNetworkId id) { return *networks_[size_t(id)]; }

  /// A full-screen ad of some network is on screen. It takes the app's focus meanwhile, as a
  /// vendor's full-screen ad does on a phone: the engine's input loses focus when one goes on
  /// screen and gets it back when the last one leaves.
  bool Covering() const;

  /// Runs every network's queued events and due loads.
  void BeginFrame(Engine& engine) override;

  /// The active object named `name` among the roots and their descendants of the persistent
  /// and the active scene, or null (AppLovin's events go to a receiver named this way).
  Object* FindActiveObject(std::string_view name) const;

  // State of the network facades, kept with the service so a new service starts clean.
  /// Chartboost: the load of each location.
  struct ChartboostState {
    std::map<std::string, AdNetworkSim::LoadId, std::less<>> locations;
  };
  /// AppLovin: key, receiver, its two full-screen loads and its banner.
  struct AppLovinState {
    std::string sdkKey;
    bool initialized = false;
    std::string receiver;
    AdNetworkSim::LoadId interstitial = 0;
    AdNetworkSim::LoadId rewarded = 0;
    AdNetworkSim::LoadId bannerLoad = 0;
    bool bannerWanted = false;  // ShowAd came after the last HideAd
    int rewardedLoadRequests = 0;
    int interstitialLoadRequests = 0;
    ObjectRef banner;
  };
  /// The video network: game id and the load of each placement.
  struct VideoAdsState {
    std::string gameId;
    bool initialized = false;
    bool testMode = false;
    std::map<std::string, AdNetworkSim::LoadId, std::less<>> placements;
  };
  /// AdMob: the app id it was started with.
  struct AdMobState {
    std::string appId;
    bool initialized = false;
  };
  /// The facades' state (the network facades only).
  ChartboostState& Chartboost() { return chartboost_; }
  AppLovinState& AppLovin() { return appLovin_; }
  VideoAdsState& VideoAds() { return videoAds_; }
  AdMobState& AdMob() { return adMob_; }

 private:
  void OnScreen(AdNetworkId id, const AdNetworkSim::Showing& showing);
  void OffScreen(AdNetworkId id);

  AdSettings settings_;
  uint64_t serial_;
  std::array<std::unique_ptr<AdNetworkSim>, 4> networks_;
  std::array<ObjectRef, 4> overlays_;
  Engine* engine_ = nullptr;
  ChartboostState chartboost_;
  AppLovinState appLovin_;
  VideoAdsState videoAds_;
  AdMobState adMob_;
};

}  // namespace sr
