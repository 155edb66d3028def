/*
 * Runs four simulated ad networks and turns their screen events into overlay objects and input
 * focus changes. The constructor wires each network's callbacks to OnScreen and OffScreen, Install
 * ties the service to one engine, and BeginFrame then ticks the networks with frame time. Arrays
 * of networks and overlays share AdNetworkId as index, so an ad's overlay is found by the network
 * that showed it. The engine must outlive the installation, because Uninstall still calls into it.
 */
#include "platform/ad_services.h"

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "platform/ad_overlay.h"

namespace sr {
namespace {

AdServices* gCurrent = nullptr;
// Starts at 1, so serial 0 never belongs to a service.
uint64_t gNextSerial = 1;

// An inactive root is skipped with its whole subtree. A descendant must be active in the hierarchy
// too, since a parent in between may be switched off.
Object* FindActiveIn(const Scene& scene, std::string_view name) {
  for (Object* root : scene.Roots()) {
    if (!root->ActiveInHierarchy()) continue;
    if (root->Name() == name) return root;
    Object* found = root->FindDescendant(name);
    if (found && found->ActiveInHierarchy()) return found;
  }
  return nullptr;
}

}  // namespace

AdServices::AdServices(const AdSettings& settings) : settings_(settings), serial_(gNextSerial++) {
  // Each network draws from its own stream, so one network's traffic never changes another's
  // fill decisions.
  networks_[size_t(AdNetworkId::Chartboost)] =
      std::make_unique<AdNetworkSim>("Chartboost", settings.chartboost, settings.seed);
  // With the default seed 17 the four networks get 17, 18, 19 and 20.
  networks_[size_t(AdNetworkId::AdMob)] =
      std::make_unique<AdNetworkSim>("AdMob", settings.adMob, settings.seed + 1);
  networks_[size_t(AdNetworkId::VideoAds)] =
      std::make_unique<AdNetworkSim>("Video Ads", settings.videoAds, settings.seed + 2);
  networks_[size_t(AdNetworkId::AppLovin)] =
      std::make_unique<AdNetworkSim>("AppLovin", settings.appLovin, settings.seed + 3);
  for (size_t i = 0; i < networks_.size(); ++i) {
    AdNetworkId id = AdNetworkId(i);
    // The callbacks hold a raw this, which stays valid because the service cannot be copied and
    // owns the networks. The id is captured by value, as the loop variable is gone when they run.
    networks_[i]->onScreen = [this, id](const AdNetworkSim::Showing& s) { OnScreen(id, s); };
    networks_[i]->offScreen = [this, id] { OffScreen(id); };
  }
}

AdServices::~AdServices() {
  Uninstall();
}

void AdServices::Install(Engine& engine) {
  if (engine_) Uninstall();
  if (gCurrent && gCurrent != this) gCurrent->Uninstall();
  engine_ = &engine;
  engine.AddSubsystem(*this);
  engine.Provide<AdServices>(this);
  gCurrent = this;
}

// Does nothing when not installed, so the destructor may follow an explicit call. Overlays hold a
// plain pointer to their network and are therefore destroyed here, before the networks can go.
void AdServices::Uninstall() {
  if (!engine_) return;
  for (ObjectRef& overlay : overlays_)
    if (Object* o = overlay.Get()) o->Destroy();
  if (Object* banner = appLovin_.banner.Get()) banner->Destroy();
  engine_->RemoveSubsystem(*this);
  // Clears the engine's entry only while it still names this instance, so another provider's
  // registration survives.
  if (engine_->Service<AdServices>() == this) engine_->Provide<AdServices>(nullptr);
  engine_ = nullptr;
  if (gCurrent == this) gCurrent = nullptr;
}

AdServices* AdServices::Current() {
  return gCurrent;
}

void AdServices::BeginFrame(Engine& engine) {
  float dt = engine.GetTime().UnscaledDeltaTime();
  for (auto& network : networks_) network->Tick(dt);
}

// The persistent scene is searched first, so its object wins over one of the same name in the
// active scene.
Object* AdServices::FindActiveObject(std::string_view name) const {
  if (!engine_) return nullptr;
  if (Object* o = FindActiveIn(engine_->Scenes().Persistent(), name)) return o;
  return FindActiveIn(engine_->Scenes().Active(), name);
}

bool AdServices::Covering() const {
  for (const auto& network : networks_)
    if (network->OnScreen()) return true;
  return false;
}

void AdServices::OnScreen(AdNetworkId id, const AdNetworkSim::Showing& showing) {
  if (!engine_) return;
  overlays_[size_t(id)] = AdOverlay::Build(*engine_, Network(id), showing);
  // Whatever the player held (a pedal) is let go, as the phone does when an ad comes up.
  engine_->GetInput().ReleaseAll();
  engine_->GetInput().QueueFocus(false);
}

void AdServices::OffScreen(AdNetworkId id) {
  if (Object* o = overlays_[size_t(id)].Get()) o->Destroy();
  overlays_[size_t(id)] = nullptr;
  // The focus comes back with the last ad to leave.
  if (engine_ && !Covering()) engine_->GetInput().QueueFocus(true);
}

}  // namespace sr
