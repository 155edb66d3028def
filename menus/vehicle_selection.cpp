/*
 * Browsing and thumbnail picks move one index, currentVehicle, which the bars, the price, the
 * purchase and the recorded choice all read. Enabling the page loads the balance and ownership
 * from the saved state into coins and vehiclesUnlocked; purchases and rewards then change the
 * store first and refresh these copies afterwards. OnCreate() has to run before OnEnable(),
 * because it sizes the ownership list that OnEnable() fills. Rewarded videos answer later, through
 * a callback that first checks that the page still exists.
 */
#include "menus/vehicle_selection.h"

#include <algorithm>
#include <string>

#include "ads/lovin_qx.h"
#include "ads/rewarded_video.h"
#include "cameras/selection_cam_movemoment.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_animation.h"
#include "menus/button_click.h"
#include "platform/video_ads.h"
#include "saved/saved_state.h"

namespace sr {
namespace {

void SetActive(Object* o, bool active) {
  if (o) o->SetActive(active);
}

// An index off either end gives the fallback, so callers can use lists shorter than the vehicle
// list without checks of their own.
template <class T>
T At(const std::vector<T>& list, int index, T fallback) {
  return index >= 0 && index < int(list.size()) ? list[size_t(index)] : fallback;
}

}  // namespace

void VehicleSelection::OnCreate() {
  if (!vehicles.empty()) SetActive(vehicles.front(), true);
  // Sized by prices, not by vehicles: a model without a price entry counts as not owned, except
  // index 0.
  vehiclesUnlocked.assign(prices.size(), false);
}

void VehicleSelection::OnEnable() {
  if (camer)
    if (auto* cam = camer->GetComponent<SelectionCamMovemoment>()) cam->SetEnabled(true);
  const SavedState saved = SavedState::Of(*this);
  coins = saved.GetInt(keys::kCoins, 0);
  ShowCoins();
  for (size_t b = 0; b < vehiclesUnlocked.size(); ++b)
    vehiclesUnlocked[b] = saved.GetInt(keys::Vehicle(int(b)), 0) != 0;
  // Vehicle 0 is owned whatever the store says, in agreement with Owned().
  if (!vehiclesUnlocked.empty()) vehiclesUnlocked[0] = true;
}

void VehicleSelection::Update() {
  auto approach = [this](Image* bar, const std::vector<float>& values) {
    if (!bar) return;
    // A vehicle without a value gets the bar's present fill as its target, which leaves the bar
    // still. Otherwise each update covers 5% of the remaining gap: from 0.2 toward 0.8 the first
    // step gives 0.23 and the second 0.2585.
    const float target = At(values, currentVehicle, bar->FillAmount());
    bar->SetFillAmount(bar->FillAmount() + (target - bar->FillAmount()) * kBarApproach);
  };
  approach(raceFillBar, race);
  approach(brakeFillBar, brake);
  approach(handlingFillBar, handling);
}

bool VehicleSelection::Owned(int index) const {
  return index == 0 || At(vehiclesUnlocked, index, false);
}

int VehicleSelection::PriceOf(int index) const {
  return At(prices, index, 0);
}

void VehicleSelection::ShowCoins() {
  if (coinsText) coinsText->SetText(std::to_string(coins));
}

void VehicleSelection::ShowBuyOrSelect() {
  const bool owned = Owned(currentVehicle);
  SetActive(selectButton, owned);
  SetActive(buyButton, !owned);
  if (!owned && priceText) priceText->SetText("Buy: " + std::to_string(PriceOf(currentVehicle)));
}

void VehicleSelection::Leave(Object* model) const {
  if (!model) return;
  model->SetActive(false);
  // Kinematic until Arrive() hands it back to physics. The lift below readies the model for
  // Previous(), which brings it back without raising it.
  if (auto* body = model->GetComponent<Rigidbody>()) body->SetKinematic(true);
  Transform& t = model->GetTransform();
  const Vec3 p = t.LocalPosition();
  t.SetLocalPosition({p.x, kDropHeight, p.z});
}

void VehicleSelection::Arrive(Object* model, bool lift) const {
  if (!model) return;
  // A model reached by Next() may not have been through Leave() yet and could still be at its
  // scene height, so it is raised here before it falls.
  if (lift) {
    Transform& t = model->GetTransform();
    const Vec3 p = t.LocalPosition();
    t.SetLocalPosition({p.x, kDropHeight, p.z});
  }
  // Falls onto the stand under physics.
  if (auto* body = model->GetComponent<Rigidbody>()) body->SetKinematic(false);
  model->SetActive(true);
}

void VehicleSelection::Next() {
  ButtonClick::Play(*this);
  const int last = int(vehicles.size()) - 1;
  // An empty list makes last -1, so index 0 already returns here. With three vehicles the presses
  // go 0, 1, 2, and further ones only play the click.
  if (currentVehicle >= last) return;
  Leave(At(vehicles, currentVehicle, static_cast<Object*>(nullptr)));
  ++currentVehicle;
  Arrive(At(vehicles, currentVehicle, static_cast<Object*>(nullptr)), true);
  Log::Info("{}", currentVehicle);
  // Past vehicle 0 there is always a way back, also on a stand of two.
  SetActive(perivous, true);
  if (currentVehicle >= last) SetActive(next, false);
  ShowBuyOrSelect();
}

void VehicleSelection::Previous() {
  ButtonClick::Play(*this);
  if (currentVehicle <= 0) return;
  Leave(At(vehicles, currentVehicle, static_cast<Object*>(nullptr)));
  --currentVehicle;
  // It drops from where it was left, normally the drop height.
  Arrive(At(vehicles, currentVehicle, static_cast<Object*>(nullptr)), false);
  // Below the last vehicle there is always a way forward, also on a stand of two.
  SetActive(next, true);
  if (currentVehicle == 0) SetActive(perivous, false);
  Log::Info("{}", currentVehicle);
  ShowBuyOrSelect();
}

void VehicleSelection::SelectVehicle(int i) {
  // Checked against prices, the list that also sizes ownership, so a picked index has both a price
  // and an ownership entry.
  if (i < 0 || i >= int(prices.size())) {
    Log::Error("VehicleSelection: no vehicle {} (the page lists {})", i, prices.size());
    return;
  }
  for (Object* highlight : vehiclesChidImages) SetActive(highlight, false);
  SetActive(At(vehiclesChidImages, i, static_cast<Object*>(nullptr)), true);
  if (vehicleAnimator) vehicleAnimator->Restart();
  currentVehicle = i;
  if (vehicleImage) vehicleImage->sprite = At(vehicleSprites, i, std::shared_ptr<const Sprite>());
  ShowBuyOrSelect();
  ButtonClick::Play(*this);
}

void VehicleSelection::BuyVehicle() {
  ButtonClick::Play(*this);
  const SavedState saved = SavedState::Of(*this);
  // A negative price entry counts as 0, so SpendCoins() is not asked for a negative amount.
  const int price = std::max(0, PriceOf(currentVehicle));
  bool covered = false;
  // The price, the vehicle and its achievement land together. The price is taken from the
  // stored balance, which coins paid while the page was open (free coins panel, daily prize)
  // have raised, so none of them is lost.
  const bool stored = saved.Atomically([&] {
    // Returning early leaves covered false, which lets the code below tell a balance that is too
    // small from a store that failed: only the first opens the not-enough-cash panel.
    if (!saved.SpendCoins(price)) return;
    covered = true;
    saved.SetInt(keys::Vehicle(currentVehicle), 1);
    // An achievement already claimed is not made available a second time.
    if (currentVehicle == 2 && saved.GetInt(keys::AchievementClaimed(2), 0) == 0)
      saved.SetInt(keys::AchievementAvailable(2), 1);
  });
  // Read back even when nothing was bought, as the stored balance may have moved since the page
  // was enabled.
  coins = saved.GetInt(keys::kCoins, 0);
  ShowCoins();
  if (!stored) return;  // the store said why; nothing was bought
  if (!covered) {
    SetActive(notEnoughCashPanel, true);
    return;
  }
  if (currentVehicle >= 0 && currentVehicle < int(vehiclesUnlocked.size()))
    vehiclesUnlocked[size_t(currentVehicle)] = true;
  SetActive(buyButton, false);
  SetActive(selectButton, true);
}

void VehicleSelection::BuyCoinPack1() {
  // Set before the request, because RewardUser() pays only when it finds 1 here.
  currentReward = 1;
  ShowRewardedAd();
}

void VehicleSelection::ShowRewardedAd() {
  // The result may come after this object has gone; then nobody is paid here.
  Ref<VehicleSelection> self(this);
  RewardedVideo::Request([self](ShowResult result) {
    if (VehicleSelection* page = self.Get()) page->HandleShowResult(result);
  });
}

void VehicleSelection::HandleShowResult(ShowResult result) {
  if (RewardedVideo::HandleShowResult(result)) RewardUser();
}

void VehicleSelection::RewardUser() {
  if (currentReward != 1) return;
  // The page takes the balance AddCoins() returns instead of adding to its own copy, which may be
  // out of date.
  coins = SavedState::Of(*this).AddCoins(kVideoCoins);
  ShowCoins();
}

void VehicleSelection::CloseNotEnoughCashPanel() {
  SetActive(notEnoughCashPanel, false);
}

void VehicleSelection::OpenStore() {
  SetActive(storePanel, true);
  ButtonClick::Play(*this);
}

void VehicleSelection::Continue() {
  GetObject().SetActive(false);
  SetActive(modeSelectionPanel, true);
  ButtonClick::Play(*this);
  // Recorded on leaving for the mode page, not on each pick, so browsing and then pressing Back()
  // keeps the vehicle recorded earlier.
  SavedState::Of(*this).SetInt(keys::kCurrentVehicle, currentVehicle);
}

void VehicleSelection::Back() {
  GetObject().SetActive(false);
  SetActive(mainPanel, true);
  ButtonClick::Play(*this);
}

}  // namespace sr
