/*
 * Turns the saved flags of each achievement into what the page shows, and turns a claim into
 * coins. OnEnable redraws every entry from the saved state, so no claim has to be remembered in
 * memory between visits. ClaimAchievement writes the flags and the coins first and changes the
 * objects only after that write succeeded, then puts the new balance into the main menu's label.
 */
#include "menus/achievements_manager.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/ui/text.h"
#include "menus/main_menu.h"
#include "saved/saved_state.h"

namespace sr {
namespace {

void SetActive(Object* o, bool active) {
  if (o) o->SetActive(active);
}

}  // namespace

void AchievementsManager::OnEnable() {
  const SavedState saved = SavedState::Of(*this);
  Log::Info("{}", saved.GetInt(keys::kGameTime, 0));
  for (int i = 0; i < int(achievements.size()); ++i) {
    const Achievements& a = achievements[size_t(i)];
    if (saved.GetInt(keys::AchievementClaimed(i), 0) != 0) {
      SetActive(a.tick, true);
      SetActive(a.claimedImage, true);
      SetActive(a.claimButton, false);
      continue;
    }
    SetActive(a.claimedImage, false);
    SetActive(a.tick, false);
    const bool claimable = saved.GetInt(keys::AchievementAvailable(i), 0) == 1;
    SetActive(a.claimButton, claimable);
    if (claimable) canNotify = true;
  }
  SetActive(notification, canNotify);
  // Cleared so that the next enable pass starts from nothing and an old claimable entry cannot
  // light the badge again.
  canNotify = false;
}

void AchievementsManager::ClaimAchievement(int i) {
  if (i < 0 || i >= int(achievements.size())) {
    Log::Error("AchievementsManager: no achievement {} (the page has {})", i, achievements.size());
    return;
  }
  const SavedState saved = SavedState::Of(*this);
  const Achievements& a = achievements[size_t(i)];
  bool paid = false;
  int balance = 0;
  // The claim and its reward land together: a kill between them would lose the reward for
  // good. A second press (a stale binding, another instance) finds it claimed and pays nothing.
  const bool stored = saved.Atomically([&] {
    if (saved.GetInt(keys::AchievementClaimed(i), 0) != 0) return;
    saved.SetInt(keys::AchievementClaimed(i), 1);
    saved.SetInt(keys::AchievementAvailable(i), 0);
    balance = saved.AddCoins(a.reward);
    paid = true;
  });
  // The balance is filled in only on the paying path, so going on after a failed or repeated claim
  // would show 0 coins.
  if (!stored || !paid) return;
  SetActive(a.claimButton, false);
  SetActive(a.tick, true);
  SetActive(a.claimedImage, true);
  SetActive(notification, false);
  if (MainMenu* menu = GetScene().FindComponent<MainMenu>())
    if (menu->coinsText) menu->coinsText->SetText(std::to_string(balance));
}

}  // namespace sr
