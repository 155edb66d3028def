#pragma once
// One in-process ad network: ad loads that fill or fail once their load time has passed, at
// most one full-screen ad on screen at a time, and the events of both. It is the real ad
// service of this build (no vendor SDK exists here); a vendor SDK would sit behind the same
// network facades instead. Main thread only: every handler runs inside Tick, a test driver
// call or CloseAd, never inside the call that started the load or the show.
//
// Lifetime of a load: Loading -> Ready (filled) or Gone (failed); Ready -> Showing -> Gone
// (closed). Its owner calls Release when it no longer needs it: a ready ad is forgotten at
// once, a loading or showing one once its last event has run.

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/ad_settings.h"

namespace sr {

/// What kind of ad a load is for.
enum class AdKind { Interstitial, Rewarded, Banner };
/// State of one load; Gone for an id the network no longer knows (also after a failed load).
enum class AdLoadState { Loading, Ready, Showing, Gone };
/// How a full-screen ad was closed: watched to its end, or closed early (rewarded: skipped).
enum class AdClose { Finished, Skipped };

class AdNetworkSim {
 public:
  /// Identifies one load; 0 is never used.
  using LoadId = uint64_t;
  /// Run when a load fills or fails.
  struct LoadHandlers {
    std::function<void()> loaded;
    std::function<void(const std::string& message)> failed;
  };
  /// Run when a shown ad goes on screen and when it is closed.
  struct ShowHandlers {
    std::function<void()> opened;
    std::function<void(AdClose)> closed;
  };
  /// What is on screen, for the overlay.
  struct Showing {
    LoadId id = 0;
    std::string slot;
    AdKind kind = AdKind::Interstitial;
    /// Unscaled seconds it has been on screen.
    float seconds = 0.0f;
  };

  /// `name` appears on the test ads; `seed` makes the fill decisions repeatable.
  AdNetworkSim(std::string name, AdNetworkSettings settings, uint32_t seed);

  /// The name shown on its test ads, and its settings.
  const std::string& Name() const { return name_; }
  const AdNetworkSettings& Settings() const { return settings_; }

  /// Starts loading an ad for `slot` (a location, placement or unit id). Its loaded or failed
  /// handler runs once the load time has passed.
  LoadId StartLoad(std::string slot, AdKind kind, LoadHandlers handlers);
  /// The owner no longer needs this load (see the lifetime above). Unknown ids are ignored.
  void Release(LoadId id);
  /// State of a load (Gone for ids it no longer knows).
  AdLoadState StateOf(LoadId id) const;
  /// True when the load has filled and is not on screen.
  bool IsReady(LoadId id) const { return StateOf(id) == AdLoadState::Ready; }
  /// Puts a ready full-screen ad on screen; its opened handler runs at the next Tick. False
  /// (and nothing happens) when it is not ready, is a banner, or another ad is on screen.
  bool Show(LoadId id, ShowHandlers handlers);
  /// Moves the network on by `seconds` of unscaled time: runs queued events and ends due
  /// loads.
  void Tick(float seconds);

  /// The full-screen ad on screen, if any.
  const std::optional<Showing>& OnScreen() const { return showing_; }
  /// True when closing the ad on screen now counts as watched to the end.
  bool ShowFinishedWatching() const;
  /// Called when a full-screen ad goes on screen and when it leaves (the overlay).
  std::function<void(const Showing&)> onScreen;
  std::function<void()> offScreen;

  // Test driving.
  /// Forces every load that ends from now on to fill (true) or fail (false); nullopt returns
  /// to fillRate.
  void SetFillForTests(std::optional<bool> fill) { fillOverride_ = fill; }
  /// Ends every load in progress now, as if its time had run out (handlers run now).
  void CompleteLoadNow();
  /// Closes the ad on screen as the player would; its closed handler runs now. False when
  /// nothing is on screen.
  bool CloseAd(AdClose how);
  /// Loads started since construction.
  int LoadRequests() const { return loadRequests_; }
  /// Full-screen ads shown since construction.
  int ShowCount() const { return showCount_; }
  /// Loads still known (loading, ready or showing): bounded by the owners' use.
  int LoadsKept() const { return int(loads_.size()); }

 private:
  struct Load {
    LoadId id = 0;
    std::string slot;
    AdKind kind = AdKind::Interstitial;
    AdLoadState state = AdLoadState::Loading;
    bool released = false;
    float remaining = 0.0f;
    LoadHandlers loadHandlers;
    ShowHandlers showHandlers;
  };
  Load* Find(LoadId id);
  const Load* Find(LoadId id) const;
  void Forget(LoadId id);
  void Finish(LoadId id);
  bool DecideFill();

  std::string name_;
  AdNetworkSettings settings_;
  std::mt19937 random_;
  std::optional<bool> fillOverride_;
  std::vector<Load> loads_;
  std::vector<std::function<void()>> queued_;
  std::vector<std::function<void()>> running_;  // queued_ while it runs, kept for its capacity
  std::vector<LoadId> due_;                     // loads ending this tick, kept likewise
  std::optional<Showing> showing_;
  LoadId nextId_ = 1;
  int loadRequests_ = 0;
  int showCount_ = 0;
};

}  // namespace sr
