#include "ads/iap_panel.h"

#include <string>

#include "ads/data_qx.h"
#include "ads/rewarded_video.h"
#include "engine/core/object.h"
#include "engine/ui/text.h"
#include "saved/saved_state.h"

namespace sr {
namespace {

void Show(Text* text, std::string value) {
  if (text) text->SetText(std::move(value));
}

std::string Ladder(int count, int of) {
  return std::to_string(count) + " / " + std::to_string(of);
}

}  // namespace

void IAPPanel::OnCreate() {
  SavedState saved = SavedState::Of(*this);
  v2Count = saved.GetInt(keys::kVideo2Count, 0);
  v3Count = saved.GetInt(keys::kVideo3Count, 0);
}

void IAPPanel::OnEnable() {
  Show(coinsText, std::to_string(SavedState::Of(*this).GetInt(keys::kCoins, 0)));
  Show(reward1Text, "0 / 1");
  Show(reward2Text, Ladder(v2Count, kPack2Videos));
  Show(reward3Text, Ladder(v3Count, kPack3Videos));
}

void IAPPanel::BuyCoinPack1() {
  currentReward = 1;
  ShowRewardedAd();
}

void IAPPanel::BuyCoinPack2() {
  currentReward = 2;
  ShowRewardedAd();
}

void IAPPanel::BuyCoinPack3() {
  currentReward = 3;
  ShowRewardedAd();
}

void IAPPanel::ShowRewardedAd() {
  // The panel may be gone by the time the video closes.
  Ref<IAPPanel> self(this);
  RewardedVideo::Request([self](ShowResult result) {
    if (IAPPanel* panel = self.Get()) panel->HandleShowResult(result);
  });
}

void IAPPanel::HandleShowResult(ShowResult result) {
  if (RewardedVideo::HandleShowResult(result)) Data_QX::RewardedAdWatched();
}

void IAPPanel::RewardUser() {
  SavedState saved = SavedState::Of(*this);
  switch (currentReward) {
    case 1:
      Show(coinsText, std::to_string(saved.AddCoins(kPack1Coins)));
      break;
    case 2:
      if (++v2Count >= kPack2Videos) {
        v2Count = 0;
        Show(coinsText, std::to_string(saved.AddCoins(kPack2Coins)));
      }
      Show(reward2Text, Ladder(v2Count, kPack2Videos));
      saved.SetInt(keys::kVideo2Count, v2Count);
      break;
    case 3:
      if (++v3Count >= kPack3Videos) {
        v3Count = 0;
        Show(coinsText, std::to_string(saved.AddCoins(kPack3Coins)));
      }
      Show(reward3Text, Ladder(v3Count, kPack3Videos));
      saved.SetInt(keys::kVideo3Count, v3Count);
      break;
    default:
      break;
  }
}

void IAPPanel::Back() {
  GetObject().SetActive(false);
}

}  // namespace sr
