#include "ads/iap_panel.h"

#include <string>

#include "ads/data_qx.h"
#include "ads/rewarded_video.h"
#include "engine/core/object.h"
#include "engine/ui/text.h"
#include "saved/saved_state.h"

namespace sr {
namespace {

// A label the scene left unset is skipped.
void Show(Text* text, std::string value) {
  if (text) text->SetText(std::move(value));
}

std::string Ladder(int count, int of) {
  return std::to_string(count) + " / " + std::to_string(of);
}

// A stored count outside 0..of-1 (edited, or from a damaged copy) starts the ladder again.
int LadderCount(const SavedState& saved, std::string_view key, int of) {
  const int count = saved.GetInt(key, 0);
  return count >= 0 && count < of ? count : 0;
}

}  // namespace

void IAPPanel::OnCreate() {
  SavedState saved = SavedState::Of(*this);
  v2Count = LadderCount(saved, keys::kVideo2Count, kPack2Videos);
  v3Count = LadderCount(saved, keys::kVideo3Count, kPack3Videos);
}

void IAPPanel::OnEnable() {
  Show(coinsText, std::to_string(SavedState::Of(*this).GetInt(keys::kCoins, 0)));
  Show(reward1Text, "0 / 1");
  Show(reward2Text, Ladder(v2Count, kPack2Videos));
  Show(reward3Text, Ladder(v3Count, kPack3Videos));
}

void IAPPanel::BuyCoinPack1() {
  // Set before the request, because the video's result does not say which pack it was for.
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
  // Payment goes through Data_QX because AppLovin's rewards never reach this handler.
  if (RewardedVideo::HandleShowResult(result)) Data_QX::RewardedAdWatched();
}

void IAPPanel::RewardUser() {
  switch (currentReward) {
    case 1:
      Show(coinsText, std::to_string(SavedState::Of(*this).AddCoins(kPack1Coins)));
      break;
    case 2:
      Climb(v2Count, kPack2Videos, kPack2Coins, keys::kVideo2Count, reward2Text);
      break;
    case 3:
      Climb(v3Count, kPack3Videos, kPack3Coins, keys::kVideo3Count, reward3Text);
      break;
    default:
      break;
  }
}

void IAPPanel::Climb(int& count, int videos, int payout, std::string_view key, Text* label) {
  const SavedState saved = SavedState::Of(*this);
  const int next = count + 1 >= videos ? 0 : count + 1;
  int balance = -1;
  // The pay-out and the count that restarts with it land together: apart, a kill could pay
  // the pack twice or count its videos for nothing.
  if (saved.Atomically([&] {
        if (next == 0) balance = saved.AddCoins(payout);
        saved.SetInt(key, next);
      })) {
    count = next;
    if (balance >= 0) Show(coinsText, std::to_string(balance));
  }
  Show(label, Ladder(count, videos));
}

void IAPPanel::Back() {
  GetObject().SetActive(false);
}

}  // namespace sr
