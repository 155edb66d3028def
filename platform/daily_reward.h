#pragma once
// The daily-reward component: a run of seven daily prizes. One prize can be claimed per local
// calendar day; each claim moves the run on a day (after day 7 it starts again at day 1), and
// a day with no claim sends the run back to day 1. Its state lives in the key-value store
// under keys of its own. Every claim raises the process-wide PrizeClaimed event with the day
// number 1..7; what a day pays is up to the listener.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "platform/daily_reward_calendar.h"

namespace sr {

class KvStore;
class Object;

class DailyReward : public Behaviour {
 public:
  /// Stored: the day of the run claimed last, 1..7.
  static constexpr std::string_view kDayKey = "DailyRewardDay";
  /// Stored: calendar day number (DailyRewardCalendar) of the last claim.
  static constexpr std::string_view kLastClaimKey = "DailyRewardLastClaim";
  /// Days in a run.
  static constexpr int kDays = 7;

  /// Raised with the day 1..7 on every claim. Process-wide: lives for the whole run of the app;
  /// listeners remove themselves when they go.
  static Event<int>& PrizeClaimed();

  /// Today's calendar day number in local time; tests set a fixed day.
  std::function<int()> today = &DailyRewardCalendar::Today;
  /// Opens `panel` when the component starts and a prize is waiting.
  bool showWhenClaimable = true;
  /// The panel this component shows (carries a DailyRewardPanel); set by BuildPanel.
  Object* panel = nullptr;

  /// Day 1..7 that can be claimed now, or 0 when today's prize was already claimed (also
  /// while the device clock reads a day before the last claim) or there is no store.
  int ClaimableDay() const;
  /// Days of the current run already claimed, 0..7: the days the panel shows as taken.
  int ClaimedDays() const;
  /// Claims today's day: stores it and raises PrizeClaimed, whose listeners' writes join the
  /// same transaction, so the claim and its prize are kept together or not at all. False, with
  /// nothing changed, when nothing can be claimed today or the store could not keep it.
  bool Claim();

  /// Builds the component's standard panel under `parent` (normally the menu canvas),
  /// inactive, with one slot per day; `prizeLabels` (up to seven) are shown under the day
  /// titles. Binds it as `panel` and returns it. Call from scene builder code.
  Object& BuildPanel(Object& parent, const std::vector<std::string>& prizeLabels = {});

  void Start() override;

 private:
  KvStore* Store() const;
  // Last claimed day 1..7 as stored; 0 when absent or out of range (an error line).
  int StoredDay(const KvStore& store) const;
};

}  // namespace sr
