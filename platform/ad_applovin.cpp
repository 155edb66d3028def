/*
 * Turns simulated ad loads and shows into the text events an AppLovin receiver expects. Ad
 * handles, flags and the receiver name live in the AppLovinState of the installed AdServices, so
 * these static calls keep nothing themselves. A load or show passes handlers to the network, which
 * calls them later, and the interstitial and rewarded ones go through Send to the receiver.
 * InitializeSdk has to come before loads, shows and banners, as earlier requests are dropped
 * rather than queued.
 */
#include "platform/ad_applovin.h"

#include <fmt/format.h>

#include <string>

#include "engine/core/log.h"
#include "platform/ad_applovin_receiver.h"
#include "platform/ad_overlay.h"
#include "platform/ad_services.h"

namespace sr {
namespace {

AdServices::AppLovinState* StateOrNull() {
  AdServices* services = AdServices::Current();
  return services ? &services->AppLovin() : nullptr;
}

AdNetworkSim& Network(AdServices& services) {
  return services.Network(AdNetworkId::AppLovin);
}

// Delivers one event text to the registered receiver, as the vendor SDK does by object name.
void Send(std::string_view text) {
  // Service, name and receiver are looked up anew for each event, so one that arrives after the
  // receiver was changed or destroyed reaches the current object or is dropped, and no stale
  // pointer is kept.
  AdServices* services = AdServices::Current();
  if (!services) return;
  const std::string& name = services->AppLovin().receiver;
  if (name.empty()) return;
  Object* object = services->FindActiveObject(name);
  AppLovinEventReceiver* receiver =
      object ? object->GetComponent<AppLovinEventReceiver>() : nullptr;
  if (!receiver) {
    Log::Error("AppLovin: no active receiver named \"{}\"; event \"{}\" dropped", name, text);
    return;
  }
  receiver->onAppLovinEventReceived(std::string(text));
}

// Loads into `slot` unless it already holds a loading or loaded ad.
void LoadInto(AdServices& services, AdNetworkSim::LoadId& slot, AdKind kind,
              const char* loadedEvent) {
  AdNetworkSim& network = Network(services);
  AdLoadState state = network.StateOf(slot);
  // A failed load leaves its old id in the slot, but the network reports it as Gone, so the next
  // request gets past this check and replaces it.
  if (state == AdLoadState::Loading || state == AdLoadState::Ready) return;
  network.Release(slot);
  AdNetworkSim::LoadHandlers handlers;
  // The handler keeps the bare pointer until the load ends, so loadedEvent must outlive it; the
  // callers pass string literals.
  handlers.loaded = [loadedEvent] { Send(loadedEvent); };
  handlers.failed = [](const std::string&) { Send("LOADFAILED"); };
  slot = network.StartLoad(kind == AdKind::Rewarded ? "rewarded" : "interstitial", kind,
                           std::move(handlers));
}

void ShowFrom(AdServices& services, AdNetworkSim::LoadId& slot, bool rewarded) {
  AdNetworkSim& network = Network(services);
  AdNetworkSim::ShowHandlers handlers;
  if (rewarded) {
    handlers.opened = [] { Send("VIDEOBEGAN"); };
    // Copied now so the closed handler needs neither the network nor its settings later. With 10
    // and "coins", a finished video sends "REWARDAPPROVEDINFO|10|coins" and then "VIDEOSTOPPED"; a
    // skipped one sends just the latter.
    int amount = network.Settings().rewardAmount;
    std::string currency = network.Settings().rewardCurrency;
    handlers.closed = [amount, currency](AdClose how) {
      if (how == AdClose::Finished) Send(fmt::format("REWARDAPPROVEDINFO|{}|{}", amount, currency));
      Send("VIDEOSTOPPED");
    };
  } else {
    handlers.opened = [] { Send("DISPLAYEDINTER"); };
    handlers.closed = [](AdClose) { Send("HIDDENINTER"); };
  }
  // A refused show, for example while another ad is on screen, keeps the slot so the ad can be
  // shown later.
  if (!network.Show(slot, std::move(handlers))) return;
  // The ad is Showing here, so Release just marks it and CloseAd forgets it. Clearing the slot
  // lets the next ad load while this one is still up.
  network.Release(slot);
  slot = 0;
}

}  // namespace

void AppLovin::SetSdkKey(std::string_view key) {
  if (auto* state = StateOrNull()) state->sdkKey = std::string(key);
}

void AppLovin::InitializeSdk() {
  AdServices::AppLovinState* state = StateOrNull();
  if (!state) {
    Log::Error("AppLovin: no ad service installed; AppLovin stays off");
    return;
  }
  state->initialized = true;
}

bool AppLovin::IsInitialized() {
  auto* state = StateOrNull();
  return state && state->initialized;
}

std::string_view AppLovin::SdkKey() {
  auto* state = StateOrNull();
  return state ? std::string_view(state->sdkKey) : std::string_view();
}

void AppLovin::SetEventReceiver(std::string_view objectName) {
  if (auto* state = StateOrNull()) state->receiver = std::string(objectName);
}

void AppLovin::PreloadInterstitial() {
  AdServices* services = AdServices::Current();
  if (!services) return;
  // Counted before the check below, so requests made before InitializeSdk count too.
  ++services->AppLovin().interstitialLoadRequests;
  if (!services->AppLovin().initialized) return;
  LoadInto(*services, services->AppLovin().interstitial, AdKind::Interstitial, "LOADEDINTER");
}

bool AppLovin::HasPreloadedInterstitial() {
  AdServices* services = AdServices::Current();
  return services && services->AppLovin().initialized &&
         Network(*services).IsReady(services->AppLovin().interstitial);
}

void AppLovin::ShowInterstitial() {
  AdServices* services = AdServices::Current();
  if (!services || !services->AppLovin().initialized) return;
  ShowFrom(*services, services->AppLovin().interstitial, false);
}

void AppLovin::LoadRewardedInterstitial() {
  AdServices* services = AdServices::Current();
  if (!services) return;
  ++services->AppLovin().rewardedLoadRequests;
  if (!services->AppLovin().initialized) return;
  LoadInto(*services, services->AppLovin().rewarded, AdKind::Rewarded, "LOADEDREWARDED");
}

bool AppLovin::IsIncentInterstitialReady() {
  AdServices* services = AdServices::Current();
  return services && services->AppLovin().initialized &&
         Network(*services).IsReady(services->AppLovin().rewarded);
}

void AppLovin::ShowRewardedInterstitial() {
  AdServices* services = AdServices::Current();
  if (!services || !services->AppLovin().initialized) return;
  ShowFrom(*services, services->AppLovin().rewarded, true);
}

void AppLovin::ShowAd(AppLovinBannerX x, AppLovinBannerY y) {
  AdServices* services = AdServices::Current();
  if (!services || !services->AppLovin().initialized || !services->InstalledEngine()) return;
  AdServices::AppLovinState& state = services->AppLovin();
  // Set before the load starts; HideAd clears it, which keeps a banner that finishes loading
  // afterwards hidden.
  state.bannerWanted = true;
  // Screen fractions with the origin at bottom left: Center and Top give {0.5, 1}, Left and Bottom
  // give {0, 0}.
  Vec2 anchor{x == AppLovinBannerX::Left    ? 0.0f
              : x == AppLovinBannerX::Right ? 1.0f
                                            : 0.5f,
              y == AppLovinBannerY::Bottom ? 0.0f
              : y == AppLovinBannerY::Top  ? 1.0f
                                           : 0.5f};
  if (Object* banner = state.banner.Get()) {
    // Same banner, moved to the asked place.
    banner->Destroy();
    state.banner = nullptr;
  }
  state.banner = AdOverlay::BuildBanner(*services->InstalledEngine(), "AppLovin", "banner", anchor,
                                        {320.0f, 50.0f});
  AdNetworkSim& network = Network(*services);
  // Show refuses banners, so a filled banner load stays Ready and serves later calls with no new
  // request.
  if (network.IsReady(state.bannerLoad)) {
    state.banner->SetActive(true);
    return;
  }
  // The pending load's handler reads the banner reference when it runs, so it will activate the
  // banner just built.
  if (network.StateOf(state.bannerLoad) == AdLoadState::Loading) return;
  AdNetworkSim::LoadHandlers handlers;
  handlers.loaded = [] {
    auto* s = StateOrNull();
    if (s && s->bannerWanted)
      if (Object* banner = s->banner.Get()) banner->SetActive(true);
  };
  state.bannerLoad = network.StartLoad("banner", AdKind::Banner, std::move(handlers));
}

void AppLovin::HideAd() {
  auto* state = StateOrNull();
  if (!state) return;
  state->bannerWanted = false;
  if (Object* banner = state->banner.Get()) banner->SetActive(false);
}

bool AppLovin::IsBannerVisible() {
  auto* state = StateOrNull();
  // A banner whose load is still pending counts as not visible, since BuildBanner leaves it
  // inactive.
  Object* banner = state ? state->banner.Get() : nullptr;
  return banner && banner->ActiveSelf() && !banner->IsDestroyed();
}

}  // namespace sr

namespace sr {

void AppLovin::DeliverEvent(std::string_view text) {
  Send(text);
}

int AppLovin::RewardedLoadRequests() {
  auto* state = StateOrNull();
  return state ? state->rewardedLoadRequests : 0;
}

int AppLovin::InterstitialLoadRequests() {
  auto* state = StateOrNull();
  return state ? state->interstitialLoadRequests : 0;
}

}  // namespace sr
