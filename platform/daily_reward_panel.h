#pragma once
// The view of the daily-reward component: seven day slots, a claim button, a status line and
// a close button. Redraws itself from the component's state each time it is shown and after
// each claim.

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"

namespace sr {

class Button;
class DailyReward;
class Image;
class Object;
class Text;

class DailyRewardPanel : public Behaviour {
 public:
  /// One day of the run on the panel.
  struct Slot {
    Image* background = nullptr;
    Text* title = nullptr;
    Text* prize = nullptr;
    /// Shown once the day of the current run is claimed.
    Object* claimedMark = nullptr;
  };

  /// Slot colours: days already claimed, the day claimable now, days to come.
  static constexpr Vec4 kClaimedColor{0.35f, 0.35f, 0.35f, 1.0f};
  static constexpr Vec4 kTodayColor{1.0f, 0.78f, 0.2f, 1.0f};
  static constexpr Vec4 kComingColor{0.2f, 0.45f, 0.8f, 1.0f};

  /// The component whose state is shown; set when the panel is built.
  DailyReward* reward = nullptr;
  /// One per day, day 1 first.
  std::vector<Slot> slots;
  Button* claimButton = nullptr;
  Text* statusText = nullptr;

  /// Redraws slots, claim button and status line from the component's state.
  void Refresh();
  /// Claim button: claims today's prize and redraws.
  void ClaimToday();
  /// Close button: hides the panel.
  void Close();

  void OnEnable() override;
};

}  // namespace sr
