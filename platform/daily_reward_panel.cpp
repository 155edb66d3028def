/*
 * Paints the daily-reward panel from the claimable and claimed days it asks of the DailyReward on
 * each Refresh. It keeps no copy of them, so showing and claiming share one path.
 */
#include "platform/daily_reward_panel.h"

#include <fmt/format.h>

#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "platform/daily_reward.h"

namespace sr {

void DailyRewardPanel::OnEnable() {
  Refresh();
}

void DailyRewardPanel::Refresh() {
  if (!reward) return;
  const int claimable = reward->ClaimableDay();
  const int claimed = reward->ClaimedDays();
  for (int i = 0; i < int(slots.size()); ++i) {
    const Slot& s = slots[size_t(i)];
    const int day = i + 1;
    // With day 4 claimable, claimed is 3: days 1 to 3 are taken and day 4 is highlighted. After
    // the claim claimable is 0, which matches no slot.
    const bool taken = day <= claimed;
    if (s.background)
      s.background->color = taken ? kClaimedColor : (day == claimable ? kTodayColor : kComingColor);
    if (s.claimedMark) s.claimedMark->SetActive(taken);
  }
  if (claimButton) claimButton->interactable = claimable > 0;
  // After day 7 the line names day 7 % 7 + 1 = 1.
  if (statusText) {
    if (claimable > 0)
      statusText->SetText(fmt::format("Day {} prize is ready", claimable));
    else
      statusText->SetText(
          fmt::format("Come back tomorrow for day {}", claimed % DailyReward::kDays + 1));
  }
}

void DailyRewardPanel::ClaimToday() {
  if (reward) reward->Claim();
  Refresh();
}

void DailyRewardPanel::Close() {
  GetObject().SetActive(false);
}

}  // namespace sr
