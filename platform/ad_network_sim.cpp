/*
 * Simulates an ad network driven by Tick: loads count down, then fill or fail, and one full-screen
 * ad at a time can be shown and closed. Handlers may call back into the network and change loads_,
 * so ids rather than Load pointers are kept across handler calls. A load's state is updated before
 * its loaded, failed or closed handler runs, so the handler sees the outcome.
 */
#include "platform/ad_network_sim.h"

#include <algorithm>
#include <utility>

namespace sr {

AdNetworkSim::AdNetworkSim(std::string name, AdNetworkSettings settings, uint32_t seed)
    : name_(std::move(name)), settings_(std::move(settings)), random_(seed) {}

// The pointer goes into loads_, so a StartLoad or Forget can invalidate it.
AdNetworkSim::Load* AdNetworkSim::Find(LoadId id) {
  auto it = std::find_if(loads_.begin(), loads_.end(), [id](const Load& l) { return l.id == id; });
  return it == loads_.end() ? nullptr : &*it;
}

const AdNetworkSim::Load* AdNetworkSim::Find(LoadId id) const {
  return const_cast<AdNetworkSim*>(this)->Find(id);
}

void AdNetworkSim::Forget(LoadId id) {
  std::erase_if(loads_, [id](const Load& l) { return l.id == id; });
}

bool AdNetworkSim::DecideFill() {
  // The override draws no random number. Otherwise a fillRate of 0.25 fills about one load in
  // four, and 0 fills none.
  if (fillOverride_) return *fillOverride_;
  std::uniform_real_distribution<float> chance(0.0f, 1.0f);
  return chance(random_) < settings_.fillRate;
}

AdNetworkSim::LoadId AdNetworkSim::StartLoad(std::string slot, AdKind kind, LoadHandlers handlers) {
  Load load;
  load.id = nextId_++;
  load.slot = std::move(slot);
  load.kind = kind;
  load.remaining = settings_.loadSeconds;
  load.loadHandlers = std::move(handlers);
  loads_.push_back(std::move(load));
  ++loadRequests_;
  return loads_.back().id;
}

void AdNetworkSim::Release(LoadId id) {
  Load* load = Find(id);
  if (!load) return;
  if (load->state == AdLoadState::Ready)
    Forget(id);
  else
    load->released = true;
}

AdLoadState AdNetworkSim::StateOf(LoadId id) const {
  const Load* load = Find(id);
  return load ? load->state : AdLoadState::Gone;
}

bool AdNetworkSim::Show(LoadId id, ShowHandlers handlers) {
  Load* load = Find(id);
  if (!load || load->state != AdLoadState::Ready || load->kind == AdKind::Banner || showing_)
    return false;
  load->state = AdLoadState::Showing;
  load->showHandlers = std::move(handlers);
  showing_ = Showing{id, load->slot, load->kind, 0.0f};
  ++showCount_;
  // Reported on the next tick, as a vendor SDK does: the caller's Show returns first.
  queued_.push_back([this, id] {
    // The ad may have been closed since Show, in which case its load is gone and opened is
    // skipped.
    Load* shown = Find(id);
    if (shown && shown->state == AdLoadState::Showing && shown->showHandlers.opened) {
      auto opened = shown->showHandlers.opened;  // a copy: the handler may close the ad
      opened();
    }
  });
  if (onScreen) onScreen(*showing_);
  return true;
}

void AdNetworkSim::Finish(LoadId id) {
  Load* load = Find(id);
  // An earlier handler in the same batch may have ended this load already.
  if (!load || load->state != AdLoadState::Loading) return;
  // Handlers are moved out before they run: they may start loads, release this one or drop
  // the last owner of the handle they belong to.
  LoadHandlers handlers = std::exchange(load->loadHandlers, {});
  // Decided as the load ends, so SetFillForTests also reaches loads already on their way.
  if (DecideFill()) {
    load->state = AdLoadState::Ready;
    if (load->released) Forget(id);
    if (handlers.loaded) handlers.loaded();
  } else {
    Forget(id);
    if (handlers.failed) handlers.failed(settings_.failMessage);
  }
}

void AdNetworkSim::Tick(float seconds) {
  // Swapping first makes events queued by these events wait for the next tick instead of growing
  // the list being walked.
  running_.swap(queued_);
  for (auto& event : running_) event();
  running_.clear();

  if (showing_) showing_->seconds += seconds;
  due_.clear();
  for (Load& load : loads_) {
    if (load.state != AdLoadState::Loading) continue;
    // With 0.5 s to load and ticks of 0.2 s, the load ends on the third tick.
    load.remaining -= seconds;
    if (load.remaining <= 0.0f) due_.push_back(load.id);
  }
  for (size_t i = 0; i < due_.size(); ++i) Finish(due_[i]);
}

bool AdNetworkSim::ShowFinishedWatching() const {
  // If videoSeconds is 15, a rewarded ad closed at 14 s counts as unfinished; other kinds count as
  // watched at once.
  return showing_ &&
         (showing_->kind != AdKind::Rewarded || showing_->seconds >= settings_.videoSeconds);
}

void AdNetworkSim::CompleteLoadNow() {
  std::vector<LoadId> loading;
  for (const Load& load : loads_)
    if (load.state == AdLoadState::Loading) loading.push_back(load.id);
  for (LoadId id : loading) Finish(id);
}

bool AdNetworkSim::CloseAd(AdClose how) {
  if (!showing_) return false;
  LoadId id = showing_->id;
  // Cleared before the callbacks so the closed handler can show another ad; offScreen runs ahead
  // of that handler, or it would follow the new ad's onScreen.
  showing_.reset();
  std::function<void(AdClose)> closed;
  if (Load* load = Find(id)) closed = std::exchange(load->showHandlers.closed, {});
  Forget(id);
  if (offScreen) offScreen();
  if (closed) closed(how);
  return true;
}

}  // namespace sr
