/*
 * Takes a banner through loading, display and removal. LoadAd starts a network load whose handlers
 * share ownership of the banner, and OnLoaded builds the overlay and applies the latest Show or
 * Hide. A load is known by its id together with the serial of the service that issued it, and
 * ReleaseLoad clears both.
 */
#include "platform/ad_admob_banner.h"

#include "platform/ad_overlay.h"
#include "platform/ad_services.h"

namespace sr {

std::shared_ptr<AdMobBannerView> AdMobBannerView::Create(std::string unitId, AdMobAdSize size,
                                                         AdMobPosition position) {
  // LoadAd needs a shared_ptr owner for shared_from_this; the constructor is private, so
  // make_shared cannot reach it.
  return std::shared_ptr<AdMobBannerView>(new AdMobBannerView(std::move(unitId), size, position));
}

AdMobBannerView::~AdMobBannerView() {
  ReleaseLoad();
}

void AdMobBannerView::ReleaseLoad() {
  AdServices* services = AdServices::Current();
  // An id has meaning only for the service that issued it, so it is not released on a later one.
  if (services && services->Serial() == service_)
    services->Network(AdNetworkId::AdMob).Release(load_);
  load_ = 0;
  service_ = 0;
}

void AdMobBannerView::LoadAd(const AdMobRequest& request) {
  request_ = request;
  if (destroyed_) return;
  ReleaseLoad();
  AdServices* services = AdServices::Current();
  if (!services) return;
  auto self = shared_from_this();
  AdNetworkSim::LoadHandlers handlers;
  handlers.loaded = [self] { self->OnLoaded(); };
  handlers.failed = [self](const std::string& message) { self->onAdFailedToLoad.Invoke(message); };
  service_ = services->Serial();
  load_ =
      services->Network(AdNetworkId::AdMob).StartLoad(unitId_, AdKind::Banner, std::move(handlers));
}

void AdMobBannerView::OnLoaded() {
  loaded_ = true;
  AdServices* services = AdServices::Current();
  // An overlay that already exists is reused, so a second load does not stack another banner on
  // top.
  if (!destroyed_ && !screen_ && services && services->InstalledEngine())
    screen_ = AdOverlay::BuildBanner(*services->InstalledEngine(), "AdMob", unitId_,
                                     AdMob::AnchorOf(position_), AdMob::SizeOf(size_));
  if (Object* screen = screen_.Get()) screen->SetActive(!hidden_);
  onAdLoaded.Invoke();
}

void AdMobBannerView::Show() {
  hidden_ = false;
  if (Object* screen = screen_.Get()) screen->SetActive(true);
}

void AdMobBannerView::Hide() {
  // The flag also counts while the load is running: OnLoaded then leaves the new overlay inactive.
  hidden_ = true;
  if (Object* screen = screen_.Get()) screen->SetActive(false);
}

bool AdMobBannerView::IsVisible() const {
  Object* screen = screen_.Get();
  return screen && screen->ActiveSelf() && !screen->IsDestroyed();
}

void AdMobBannerView::Destroy() {
  // Set first, so a loaded report that still arrives builds no overlay and a later LoadAd starts
  // nothing.
  destroyed_ = true;
  ReleaseLoad();
  if (Object* screen = screen_.Get()) screen->Destroy();
  screen_ = nullptr;
}

}  // namespace sr
