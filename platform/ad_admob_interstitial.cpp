/*
 * Loads one full-screen ad at a time and passes the network's reports on to the public events. The
 * load id and the service serial form a pair, which LoadNetwork checks before the id is used. A
 * successful Show gives up the load, so LoadAd must run again before the next one.
 */
#include "platform/ad_admob_interstitial.h"

#include "platform/ad_services.h"

namespace sr {

std::shared_ptr<AdMobInterstitial> AdMobInterstitial::Create(std::string unitId) {
  return std::shared_ptr<AdMobInterstitial>(new AdMobInterstitial(std::move(unitId)));
}

AdMobInterstitial::~AdMobInterstitial() {
  ReleaseLoad();
}

AdNetworkSim* AdMobInterstitial::LoadNetwork() const {
  AdServices* services = AdServices::Current();
  // Once the service has been replaced, the old id means nothing to the new one, so this counts as
  // having no load.
  if (!services || services->Serial() != service_) return nullptr;
  return &services->Network(AdNetworkId::AdMob);
}

void AdMobInterstitial::ReleaseLoad() {
  if (AdNetworkSim* network = LoadNetwork()) network->Release(load_);
  load_ = 0;
  service_ = 0;
}

void AdMobInterstitial::LoadAd(const AdMobRequest& request) {
  request_ = request;
  ReleaseLoad();
  AdServices* services = AdServices::Current();
  if (!services) return;
  // The handlers hold the interstitial until its load has ended.
  auto self = shared_from_this();
  AdNetworkSim::LoadHandlers handlers;
  handlers.loaded = [self] { self->onAdLoaded.Invoke(); };
  handlers.failed = [self](const std::string& message) { self->onAdFailedToLoad.Invoke(message); };
  service_ = services->Serial();
  load_ = services->Network(AdNetworkId::AdMob)
              .StartLoad(unitId_, AdKind::Interstitial, std::move(handlers));
}

bool AdMobInterstitial::IsLoaded() const {
  AdNetworkSim* network = LoadNetwork();
  return network && network->IsReady(load_);
}

void AdMobInterstitial::Show() {
  AdNetworkSim* network = LoadNetwork();
  if (!network) return;
  auto self = shared_from_this();
  AdNetworkSim::ShowHandlers handlers;
  handlers.opened = [self] { self->onAdOpening.Invoke(); };
  handlers.closed = [self](AdClose) { self->onAdClosed.Invoke(); };
  // A refused show keeps the load, so calling Show too early does not lose an ad that is still
  // loading.
  if (network->Show(load_, std::move(handlers))) ReleaseLoad();
}

void AdMobInterstitial::Destroy() {
  ReleaseLoad();
}

}  // namespace sr
