/*
 * Checks the seven-day reward run: which day can be claimed, what is kept in the key-value store,
 * and how the panel shows and claims it. The day is a plain integer held by the fixture, so a test
 * moves the calendar by changing it. Claims are seen through a static event that reports the day
 * paid. Since the state is in the store and not in the component, a test can write the keys
 * directly or add a second component that carries on.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/storage/kv_store.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "platform/daily_reward.h"
#include "platform/daily_reward_calendar.h"
#include "platform/daily_reward_panel.h"

namespace sr {
namespace {

// Records every prize-claimed day while it lives.
struct PrizeLog {
  // The event is static and outlives this object, and the listener captures this. The destructor
  // must therefore remove it, or a later claim would write into a dead vector. Do not copy a
  // PrizeLog: both copies would remove the same id.
  PrizeLog() {
    id = DailyReward::PrizeClaimed().AddListener([this](int day) { days.push_back(day); });
  }
  ~PrizeLog() { DailyReward::PrizeClaimed().RemoveListener(id); }
  std::vector<int> days;
  int id;
};

// The store is declared before the engine, which is given a raw pointer to it, so the engine is
// destroyed first.
class DailyRewardTest : public ::testing::Test {
 protected:
  DailyRewardTest() { engine.Provide<KvStore>(store.get()); }

  DailyReward& MakeReward() {
    Object& o = engine.Scenes().Active().CreateObject("DailyReward");
    DailyReward& r = o.AddComponent<DailyReward>();
    // Reads the fixture's member at each call, so changing today later also affects components
    // already made.
    r.today = [this] { return today; };
    return r;
  }

  std::unique_ptr<KvStore> store = KvStore::OpenInMemory();
  Engine engine;
  int today = DailyRewardCalendar::DayNumber(2024, 3, 10);
  PrizeLog prizes;
};

TEST(DailyRewardCalendarTest, CountsDaysAcrossMonthsYearsAndLeapDays) {
  EXPECT_EQ(DailyRewardCalendar::DayNumber(1970, 1, 1), 0);
  // 30 years of 365 days plus 7 leap days give 10957, and 31 + 29 more reach March 1. The total of
  // 11017 needs 2000 to count as a leap year.
  EXPECT_EQ(DailyRewardCalendar::DayNumber(2000, 3, 1), 11017);
  EXPECT_EQ(DailyRewardCalendar::DayNumber(2024, 1, 1),
            DailyRewardCalendar::DayNumber(2023, 12, 31) + 1);
  EXPECT_EQ(DailyRewardCalendar::DayNumber(2024, 2, 29),
            DailyRewardCalendar::DayNumber(2024, 2, 28) + 1);
  EXPECT_EQ(DailyRewardCalendar::DayNumber(2024, 3, 1),
            DailyRewardCalendar::DayNumber(2024, 2, 29) + 1);
  EXPECT_EQ(DailyRewardCalendar::DayNumber(2023, 3, 1),
            DailyRewardCalendar::DayNumber(2023, 2, 28) + 1);
}

TEST_F(DailyRewardTest, OneClaimPerDayThroughSevenDaysThenTheRunStartsAgain) {
  DailyReward& reward = MakeReward();
  // For day 3: two days are claimed, Claim pays the third, and ClaimableDay drops to 0 until today
  // moves on.
  for (int day = 1; day <= 7; ++day) {
    SCOPED_TRACE(day);
    EXPECT_EQ(reward.ClaimableDay(), day);
    EXPECT_EQ(reward.ClaimedDays(), day - 1);
    EXPECT_TRUE(reward.Claim());
    EXPECT_EQ(reward.ClaimableDay(), 0) << "claimed today";
    EXPECT_EQ(reward.ClaimedDays(), day);
    EXPECT_FALSE(reward.Claim()) << "a second claim the same day pays nothing";
    ++today;
  }
  EXPECT_EQ(reward.ClaimableDay(), 1) << "after day 7 the run starts again";
  EXPECT_EQ(reward.ClaimedDays(), 0);
  EXPECT_EQ(prizes.days, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(DailyRewardTest, AMissedDayOrAClockSetBackNeverPaysExtra) {
  struct Case {
    const char* what;
    int offset;  // days after the claim of day 3
    int expected;
  };
  const Case cases[] = {
      {"same day", 0, 0},
      {"next day", 1, 4},
      {"one day missed", 2, 1},
      {"a month later", 31, 1},
      {"clock set back a day", -1, 0},
      {"clock set back a year", -365, 0},
  };
  // Claims fall on start, start + 1 and start + 2. The cases below only ask and do not claim, so
  // they all measure from that third claim: one day later gives day 4, two days later the run is
  // back at 1.
  DailyReward& reward = MakeReward();
  const int start = today;
  for (int d = 0; d < 3; ++d) {
    today = start + d;
    ASSERT_TRUE(reward.Claim());
  }
  const int claimedDay3 = today;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    today = claimedDay3 + c.offset;
    EXPECT_EQ(reward.ClaimableDay(), c.expected);
  }
}

TEST_F(DailyRewardTest, StateLivesInTheStoreUnderItsOwnKeys) {
  {
    DailyReward& reward = MakeReward();
    ASSERT_TRUE(reward.Claim());
    ++today;
    ASSERT_TRUE(reward.Claim());
  }
  EXPECT_EQ(store->GetInt(DailyReward::kDayKey, 0), 2);
  EXPECT_EQ(store->GetInt(DailyReward::kLastClaimKey, 0), today);
  // Another run of the app: a new component over the same store carries on.
  engine.Scenes().Register(0, "Fresh", [](Scene&) {});
  // Loading replaces the active scene and the first component with it, which is why its reference
  // is confined to the block above.
  engine.Scenes().LoadSceneNow(0);
  ++today;
  DailyReward& again = MakeReward();
  EXPECT_EQ(again.ClaimableDay(), 3);
}

TEST_F(DailyRewardTest, ADamagedStoredDayRestartsTheRunWithAnErrorLine) {
  store->SetInt(DailyReward::kDayKey, 12);
  // Yesterday's claim would normally continue the run, so only the stored 12, outside the seven
  // days, can cause the restart.
  store->SetInt(DailyReward::kLastClaimKey, today - 1);
  DailyReward& reward = MakeReward();
  Log::Capture log;
  EXPECT_EQ(reward.ClaimableDay(), 1);
  bool named = false;
  for (const LogLine& line : log.Lines())
    named |= line.level == LogLevel::Error && line.text.find("DailyRewardDay") != std::string::npos;
  EXPECT_TRUE(named);
}

TEST_F(DailyRewardTest, PanelShowsTheRunAndClaimsThroughItsButton) {
  Object& canvas = engine.Scenes().Active().CreateObject("Canvas");
  DailyReward& reward = MakeReward();
  // Keeps the panel from opening by itself, so the test decides when it is shown.
  reward.showWhenClaimable = false;
  Object& panel =
      reward.BuildPanel(canvas, {"1000", "Car", "5000", "Mode", "20000", "All", "50000"});
  EXPECT_EQ(reward.panel, &panel);
  EXPECT_FALSE(panel.ActiveSelf());
  auto& view = *panel.GetComponent<DailyRewardPanel>();
  ASSERT_EQ(view.slots.size(), 7u);
  EXPECT_EQ(view.slots[6].prize->GetText(), "50000");

  // Day 3 of a run: days 1 and 2 taken, 3 ready.
  store->SetInt(DailyReward::kDayKey, 2);
  store->SetInt(DailyReward::kLastClaimKey, today - 1);
  // The store was changed behind the component's back; activating the panel is what brings the
  // view up to date. Slots count from 0, so slots[1] is day 2.
  panel.SetActive(true);
  EXPECT_TRUE(view.slots[1].claimedMark->ActiveSelf());
  EXPECT_FALSE(view.slots[2].claimedMark->ActiveSelf());
  EXPECT_EQ(view.slots[2].background->color, DailyRewardPanel::kTodayColor);
  EXPECT_EQ(view.slots[3].background->color, DailyRewardPanel::kComingColor);
  EXPECT_EQ(view.statusText->GetText(), "Day 3 prize is ready");
  EXPECT_TRUE(view.claimButton->interactable);

  engine.Frame(1.0f / 60);  // buttons start
  EXPECT_TRUE(view.claimButton->Click());
  EXPECT_EQ(prizes.days, std::vector<int>{3});
  EXPECT_TRUE(view.slots[2].claimedMark->ActiveSelf());
  EXPECT_EQ(view.slots[2].background->color, DailyRewardPanel::kClaimedColor);
  EXPECT_FALSE(view.claimButton->interactable);
  EXPECT_EQ(view.statusText->GetText(), "Come back tomorrow for day 4");
  // The disabled button refuses the click, and the prize list stays at one entry.
  EXPECT_FALSE(view.claimButton->Click());
  EXPECT_EQ(prizes.days, std::vector<int>{3});

  ASSERT_TRUE(panel.Find("Close"));
  panel.Find("Close")->GetComponent<Button>()->Click();
  EXPECT_FALSE(panel.ActiveSelf());
}

TEST_F(DailyRewardTest, OpensItsPanelAtStartOnlyWhenAPrizeWaits) {
  Object& canvas = engine.Scenes().Active().CreateObject("Canvas");
  DailyReward& reward = MakeReward();
  Object& panel = reward.BuildPanel(canvas);
  engine.Frame(1.0f / 60);
  EXPECT_TRUE(panel.ActiveSelf());
  ASSERT_TRUE(reward.Claim());
  panel.SetActive(false);

  // A second component on the same store sees the first one's claim, so its panel stays closed.
  DailyReward& second = MakeReward();
  Object& secondPanel = second.BuildPanel(canvas);
  engine.Frame(1.0f / 60);
  EXPECT_FALSE(secondPanel.ActiveSelf()) << "already claimed today";
}

}  // namespace
}  // namespace sr
