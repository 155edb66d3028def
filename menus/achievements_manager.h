#pragma once
// The achievements page: shows each achievement as locked, claimable or claimed from the
// saved flags, pays a claim's coins once, and keeps a badge that says something is waiting.

#include <vector>

#include "engine/core/behaviour.h"
#include "menus/achievements.h"

namespace sr {

class Object;

class AchievementsManager : public Behaviour {
 public:
  /// Element i describes achievement i (0..6).
  std::vector<Achievements> achievements;
  /// Badge shown while an achievement was claimable when the page was last enabled.
  Object* notification = nullptr;
  /// Scratch flag of the enable pass.
  bool canNotify = false;

  /// Claim button of achievement i: records the claim, pays its reward and hides the badge.
  void ClaimAchievement(int i);

  void OnEnable() override;
};

}  // namespace sr
