#pragma once
// One entry of the achievements page (scene data): its objects and its coin reward.

namespace sr {

class Object;

struct Achievements {
  /// Shown only while the achievement is claimable.
  Object* claimButton = nullptr;
  /// Shown once claimed.
  Object* claimedImage = nullptr;
  /// Check mark, shown once claimed.
  Object* tick = nullptr;
  /// Coins paid on claiming.
  int reward = 0;
};

}  // namespace sr
