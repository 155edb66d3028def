/*
 * Forwards ad requests to AppLovin and turns its text events into game actions. Start sets the
 * key, initialises the SDK, registers the object by name for events and begins loading both kinds
 * of ad. onAppLovinEventReceived then keeps the cycle going: it pays rewards through Data_QX,
 * switches the global volume and asks for the next ad. The static operations are plain forwards
 * and need no instance.
 */
#include "ads/lovin_qx.h"

#include <string_view>

#include "ads/data_qx.h"
#include "ads/global_volume.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/parse_number.h"
#include "engine/net/reachability.h"
#include "platform/ad_applovin.h"
#include "saved/saved_state.h"

namespace sr {
namespace {

// The second "|"-separated field of a reward event, when it is a decimal number.
bool RewardAmountOf(std::string_view ev, double& amount) {
  size_t first = ev.find('|');
  if (first == std::string_view::npos) return false;
  std::string_view rest = ev.substr(first + 1);
  // Without a second bar, find returns npos and substr takes all that is left.
  // "REWARDAPPROVEDINFO|10|Coins" gives the field "10" and the amount 10.
  std::string_view field = rest.substr(0, rest.find('|'));
  if (field.empty()) return false;
  std::optional<double> value = ParseDouble(field);
  if (!value) return false;
  amount = *value;
  return true;
}

}  // namespace

std::string Lovin_QX::sdkKey;

void Lovin_QX::Start() {
  GetObject().SurviveSceneLoads();
  // The key is handed over before InitializeSdk, so sdkKey has to be filled before this step runs.
  AppLovin::SetSdkKey(sdkKey);
  AppLovin::InitializeSdk();
  AppLovin::LoadRewardedInterstitial();
  AppLovin::SetEventReceiver(GetObject().Name());
  AppLovin::PreloadInterstitial();
}

void Lovin_QX::onAppLovinEventReceived(const std::string& ev) {
  if (!Reachability::IsReachable()) return;

  const Scene& active = GetEngine().Scenes().Active();
  ActiveSceneName = {active.Name(), active.BuildIndex()};
  if (ActiveSceneName.buildIndex == MenuSceneName) count = 0;

  if (ev.find("REWARDAPPROVEDINFO") != std::string::npos) {
    SavedState::Of(*this).SetString(keys::kRewardMark, "rewarded ad is called");
    double amount = 0.0;
    // The amount itself is not used; an event without one is not a reward.
    if (RewardAmountOf(ev, amount)) {
      SetGlobalVolume(GetEngine(), 1.0f);
      Data_QX::RewardedAdWatched();
      AppLovin::LoadRewardedInterstitial();
    }
  }
  if (ev == "DISPLAYEDINTER" || ev == "VIDEOBEGAN") {
    AppLovin::PreloadInterstitial();
    SetGlobalVolume(GetEngine(), 0.0f);
  }
  if (ev == "HIDDENINTER" || ev == "VIDEOSTOPPED") SetGlobalVolume(GetEngine(), 1.0f);
  // In the menu scene count was just set to 0 above, so the limit takes effect only elsewhere:
  // failures there reload while count goes from 0 to 99, and the 101st is ignored until an event
  // arrives in the menu.
  if (ev == "LOADFAILED" && count < 100) {
    ++count;
    AppLovin::LoadRewardedInterstitial();
  }
}

bool Lovin_QX::HasPreloadedInterstitial() {
  return AppLovin::HasPreloadedInterstitial();
}

void Lovin_QX::PreloadInterstitial() {
  AppLovin::PreloadInterstitial();
}

void Lovin_QX::ShowInterstitial() {
  AppLovin::ShowInterstitial();
}

bool Lovin_QX::IsIncentInterstitialReady() {
  return AppLovin::IsIncentInterstitialReady();
}

void Lovin_QX::LoadRewardedInterstitial() {
  AppLovin::LoadRewardedInterstitial();
}

void Lovin_QX::ShowRewardedInterstitial() {
  AppLovin::ShowRewardedInterstitial();
}

void Lovin_QX::ShowBanner() {
  AppLovin::ShowAd(AppLovinBannerX::Center, AppLovinBannerY::Bottom);
}

void Lovin_QX::HideBanner() {
  AppLovin::HideAd();
}

void Lovin_QX::ResetForTests() {
  sdkKey.clear();
}

}  // namespace sr
