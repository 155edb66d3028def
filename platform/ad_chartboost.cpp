/*
 * Keeps one interstitial load per location name, as a map from location to load id in the
 * installed AdServices. CacheInterstitial fills an entry, HasInterstitial and IsCaching read its
 * state from the network, and a successful ShowInterstitial removes it. Loads and shows get no
 * handlers, so callers learn the outcome by polling.
 */
#include "platform/ad_chartboost.h"

#include <string>

#include "platform/ad_services.h"

namespace sr {
namespace {

// An unknown location gives 0, which the network never issues, so StateOf says Gone and Show
// refuses it without a special case.
AdNetworkSim::LoadId LoadAt(AdServices& services, std::string_view location) {
  auto& locations = services.Chartboost().locations;
  auto it = locations.find(location);
  return it == locations.end() ? 0 : it->second;
}

}  // namespace

bool Chartboost::HasInterstitial(std::string_view location) {
  AdServices* services = AdServices::Current();
  if (!services) return false;
  return services->Network(AdNetworkId::Chartboost).IsReady(LoadAt(*services, location));
}

bool Chartboost::IsCaching(std::string_view location) {
  AdServices* services = AdServices::Current();
  if (!services) return false;
  return services->Network(AdNetworkId::Chartboost).StateOf(LoadAt(*services, location)) ==
         AdLoadState::Loading;
}

void Chartboost::ShowInterstitial(std::string_view location) {
  AdServices* services = AdServices::Current();
  if (!services) return;
  AdNetworkSim& network = services->Network(AdNetworkId::Chartboost);
  AdNetworkSim::LoadId id = LoadAt(*services, location);
  if (!network.Show(id, {})) return;
  // Shown ads are used up: the location takes a new cache request from now on.
  network.Release(id);
  services->Chartboost().locations.erase(std::string(location));
}

void Chartboost::CacheInterstitial(std::string_view location) {
  AdServices* services = AdServices::Current();
  if (!services) return;
  AdNetworkSim& network = services->Network(AdNetworkId::Chartboost);
  AdNetworkSim::LoadId id = LoadAt(*services, location);
  AdLoadState state = network.StateOf(id);
  // A failed load's id stays in the map but reads as Gone, so it falls through and is overwritten
  // below.
  if (state == AdLoadState::Loading || state == AdLoadState::Ready) return;
  network.Release(id);
  services->Chartboost().locations[std::string(location)] =
      network.StartLoad(std::string(location), AdKind::Interstitial, {});
}

}  // namespace sr
