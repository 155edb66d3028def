#pragma once
// The free coins panel of the menu scene: three coin packs paid by rewarded videos, one at
// once (200 coins) and two ladders (2000 coins every 5th, 10000 every 10th finished video).
// Every paid video, whichever network played it, arrives through Data_QX::RewardedAdWatched.

#include <string_view>

#include "engine/core/behaviour.h"
#include "platform/video_ads.h"

namespace sr {

class Text;

class IAPPanel : public Behaviour {
 public:
  // Scene data.
  Text* coinsText = nullptr;
  /// Pack 1: always "0 / 1".
  Text* reward1Text = nullptr;
  /// Pack 2: v2Count + " / 5".
  Text* reward2Text = nullptr;
  /// Pack 3: v3Count + " / 10".
  Text* reward3Text = nullptr;

  /// Finished videos toward pack 2 (0..4) and pack 3 (0..9); "Video2Count" / "Video3Count".
  int v2Count = 0;
  int v3Count = 0;
  /// Pack the next finished video pays: 1, 2 or 3; 0 until a pack was chosen.
  int currentReward = 0;

  /// Pack 1: 200 coins; pack 2 ladder: 2000 coins; pack 3 ladder: 10000 coins.
  static constexpr int kPack1Coins = 200;
  static constexpr int kPack2Coins = 2000;
  static constexpr int kPack3Coins = 10000;
  static constexpr int kPack2Videos = 5;
  static constexpr int kPack3Videos = 10;

  /// Reads the ladder counts.
  void OnCreate() override;
  /// Shows the balance and the three progress labels.
  void OnEnable() override;

  /// Choose pack 1, 2 or 3, then ask for a rewarded video.
  void BuyCoinPack1();
  void BuyCoinPack2();
  void BuyCoinPack3();
  /// Asks for a rewarded video (video ad network first, then AppLovin).
  void ShowRewardedAd();
  /// The video ad network's result.
  void HandleShowResult(ShowResult result);
  /// Pays the chosen pack (from Data_QX::RewardedAdWatched).
  void RewardUser();
  /// Closes the panel.
  void Back();

 private:
  // One finished video toward a ladder of `videos`: pays `payout` when it is complete and
  // stores the count under `key`; `count` and `label` follow what was stored.
  void Climb(int& count, int videos, int payout, std::string_view key, Text* label);
};

}  // namespace sr
