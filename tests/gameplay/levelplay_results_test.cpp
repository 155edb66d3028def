/*
 * Checks how a level ends and what that stores. A result is recorded by MissionComplete or
 * MissionFail, the panel follows after a delay, a count-up steps the coin total, and on a win the
 * reward is banked when the count-up ends. Tests go through Play, which stores the choices, loads
 * the level and runs past the start signal, and then sample just before and just after each delay.
 * Coins picked up on the way are in the balance at once, so they have to be kept apart from the
 * reward.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/text.h"
#include "gameplay/game_manager.h"
#include "gameplay/timer_count_down.h"
#include "saved/saved_keys.h"
#include "saved/saved_state.h"
#include "tests/gameplay/levelplay_fixture.h"

#include "cameras/camerroate.h"

namespace sr {
namespace {

const std::string kCoins(keys::kCoins);
const std::string kProgress = keys::ModeLevelsUnlocked(0);

class ResultsTest : public LevelPlayTest {
 protected:
  // A known balance makes the banked amounts easy to read.
  ResultsTest() {
    SetInt(kCoins, 1000);
    SetInt(std::string(keys::kSound), 1);
  }
  // Loads `levelNo` in mode `mode` and plays past the start signal.
  GameManager& Play(int levelNo, int mode = 0) {
    // Stored before the load, which reads them. The coins mode is always on here, so mode 2 gives
    // the coins-mode level, while mode 0 still gives career level `levelNo`.
    SetInt(std::string(keys::kMode), mode);
    SetInt(std::string(keys::kCoinsMode), 1);
    SetInt(std::string(keys::kLevelNo), levelNo);
    LoadLevel();
    Run(5.0f);
    // The reference is good until the next load, which replaces the manager.
    return *s.gm;
  }
  // True only when every button of the complete panel is active, so one hidden button is enough
  // for false.
  bool ButtonsShown() const {
    for (Object* b : s.completeButtons)
      if (!b->ActiveSelf()) return false;
    return true;
  }
};

TEST_F(ResultsTest, AWinCompletesFiveSecondsLaterAndBanksTheRewardAfterTheCountUp) {
  GameManager& gm = Play(3);
  SavedState::Of(engine).AddCoins(50);  // a ring picked up on the way
  gm.CollectCoins = 2;
  // As the last checkpoint does it.
  gm.win = true;
  // Starts a 5 s delay. The samples at 4.9 and 5.1 s lie on either side of it, and the panel comes
  // 2 s after the completion itself.
  gm.Invoke(&GameManager::MissionComplete, 5.0f);

  Run(4.9f);
  EXPECT_FALSE(gm.isGameOver);
  EXPECT_EQ(Int(kProgress), 0);
  Run(0.2f);
  EXPECT_TRUE(gm.isGameOver);
  EXPECT_FALSE(s.hud->ActiveSelf());
  EXPECT_EQ(Int(kProgress), 1) << "progress is raised at once";

  Run(1.8f);
  EXPECT_FALSE(s.completePanel->ActiveSelf());
  EXPECT_FALSE(gm.vehicleObj->GetComponent<Rigidbody>()->IsKinematic());
  Run(0.3f);  // 2 s after the completion
  ASSERT_TRUE(s.completePanel->ActiveSelf());
  EXPECT_TRUE(gm.vehicleObj->GetComponent<Rigidbody>()->IsKinematic()) << "the car stops";
  EXPECT_EQ(s.rewardtex->GetText(), "103");
  EXPECT_EQ(s.coinscollectreward->GetText(), "2");
  // Each collected coin is worth 25, so the total is 50 + 103 = 153. A step is 153 / 4 = 38, which
  // gives 38, 76, 114, 152 and finally 153.
  const int total = 2 * 25 + 103;
  EXPECT_EQ(s.totallevelsreward->GetText(), std::to_string(total / 4)) << "first step at once";
  EXPECT_TRUE(s.coinsSource->IsPlaying());
  EXPECT_FALSE(ButtonsShown());
  EXPECT_EQ(Int(kCoins), 1050) << "the reward waits for the count-up";
  // The earning is the growth of the balance since the load, 1050 - 1000, taken before the reward
  // of 103 is banked.
  EXPECT_EQ(gm.levelEarning, 50);
  EXPECT_EQ(Int(std::string(keys::kGameEarnings)), 50);

  Run(4 * options.rate);
  EXPECT_EQ(s.totallevelsreward->GetText(), std::to_string(total));
  EXPECT_FALSE(s.coinsSource->IsPlaying());
  EXPECT_TRUE(ButtonsShown());
  // Only the reward is added. The 50 for the pick-ups is already in the balance and must not be
  // paid twice, although the panel's total includes it.
  EXPECT_EQ(Int(kCoins), 1050 + 103);
  EXPECT_FALSE(s.failPanel->ActiveSelf());
}

TEST_F(ResultsTest, ATimeOutFailsTheLevelAndStoresNothing) {
  // Set before Play, as the scene is built from the options. The clock runs from the load, so the
  // 5 s in Play leave 3 s of the 8.
  options.careerTime = 8.0f;
  GameManager& gm = Play(0);
  gm.CollectCoins = 3;
  Run(2.95f);
  EXPECT_FALSE(gm.isGameOver);
  Run(0.1f);
  EXPECT_TRUE(gm.gameover);
  EXPECT_TRUE(gm.isGameOver);
  EXPECT_TRUE(s.timer->timeOut);
  EXPECT_FALSE(s.hud->ActiveSelf());
  EXPECT_EQ(s.timerText->GetText(), "00:00");
  EXPECT_EQ(s.wintimertext->GetText(), "00:00");

  // The failed panel comes 1 s after the failure, sooner than the 2 s of the complete panel.
  Run(0.9f);
  EXPECT_FALSE(s.failPanel->ActiveSelf());
  Run(0.2f);
  ASSERT_TRUE(s.failPanel->ActiveSelf());
  EXPECT_EQ(s.levelfailcoin->GetText(), "75");
  // The first step of the count-up: 3 coins make 75, and 75 / 4 = 18 after the fraction is
  // dropped.
  EXPECT_EQ(s.levelfailtotalcoin->GetText(), "18");
  Run(4 * options.rate);
  EXPECT_EQ(s.levelfailtotalcoin->GetText(), "75");
  EXPECT_FALSE(ButtonsShown()) << "the fail count-up shows no complete-panel controls";
  EXPECT_EQ(Int(kCoins), 1000);
  EXPECT_EQ(Int(kProgress), 0);
  EXPECT_FALSE(s.completePanel->ActiveSelf());
}

TEST_F(ResultsTest, TheClockRunningOutAfterAWinDoesNotFail) {
  options.careerTime = 8.0f;
  GameManager& gm = Play(0);
  gm.win = true;
  // Takes the level to about 9 s, past the limit of 8, so the clock has run out while `win` is
  // set.
  Run(4.0f);
  EXPECT_LE(s.timer->totalTime, 0.0f);
  EXPECT_FALSE(gm.isGameOver);
  EXPECT_FALSE(s.failPanel->ActiveSelf());
  gm.MissionComplete();  // the pending completion still comes
  Run(2.1f);
  EXPECT_TRUE(s.completePanel->ActiveSelf());
}

TEST_F(ResultsTest, ADestroyedVehicleExplodesThenFails) {
  GameManager& gm = Play(0);
  ASSERT_EQ(gm.newcam.Get(), s.newcam) << "handed over by camactive";
  gm.CollectCoins = 1;
  Log::Capture log;
  gm.blasteffect();
  EXPECT_TRUE(log.Contains("is ok bro"));
  EXPECT_TRUE(gm.gameover);
  EXPECT_FALSE(s.hud->ActiveSelf());
  EXPECT_TRUE(gm.vehicleObj->Children().front()->ActiveSelf()) << "explosion effect";
  EXPECT_TRUE(s.newcam->ActiveSelf());
  EXPECT_EQ(s.newcam->GetComponent<camerroate>()->Player, gm.vehicleObj);

  // The failure follows 3 s after the blast and its panel 1 s later; the samples fall at 2.9, 3.1,
  // 3.9 and 4.2 s.
  Run(2.9f);
  EXPECT_FALSE(gm.isGameOver);
  gm.blasteffect();  // the bar keeps emptying: the second failure call is ignored
  Run(0.2f);
  EXPECT_TRUE(gm.isGameOver);
  Run(0.8f);
  EXPECT_FALSE(s.failPanel->ActiveSelf());
  Run(0.3f);
  EXPECT_TRUE(s.failPanel->ActiveSelf());
  EXPECT_EQ(s.levelfailcoin->GetText(), "25");
  // Long enough for the second blast to show itself if it counted. Its failure would fall at 5.9 s
  // and its panel at 6.9 s, and at 7.3 s a new count-up would be showing 12 instead of 25.
  Run(3.1f);
  EXPECT_EQ(s.levelfailtotalcoin->GetText(), "25") << "one count-up, not two";
}

TEST_F(ResultsTest, ABlastAfterTheWinOrWithoutTheOrbitCameraChangesLittle) {
  GameManager& won = Play(0);
  won.win = true;
  won.blasteffect();
  EXPECT_FALSE(won.vehicleObj->Children().front()->ActiveSelf());
  // Longer than the 3 s between a blast and its failure, so a failure set off by mistake would
  // have happened by now.
  Run(3.5f);
  EXPECT_FALSE(won.isGameOver);

  GameManager& gm = Play(0);
  s.newcam->Destroy();  // a slow-motion gate took it
  // Lets the destruction take effect; the manager's handle then reads as null, and the blast has
  // to manage without the camera.
  Run(0.05f);
  ASSERT_EQ(gm.newcam.Get(), nullptr);
  gm.blasteffect();
  Run(3.1f);
  EXPECT_TRUE(gm.isGameOver);
}

TEST_F(ResultsTest, OnlyTheFirstResultOfALoadCounts) {
  GameManager& gm = Play(2);
  gm.MissionComplete();
  gm.MissionFail();
  gm.MissionComplete();
  // Covers the panel's 2 s delay and the four steps of the count-up, so a second reward would be
  // in the balance by now.
  Run(2.1f + 4 * options.rate);
  EXPECT_TRUE(s.completePanel->ActiveSelf());
  EXPECT_FALSE(s.failPanel->ActiveSelf());
  // Progress was 0 and level 2 was played, yet it rises by one, not to the level's own index.
  EXPECT_EQ(Int(kProgress), 1);
  EXPECT_EQ(Int(std::string(keys::kRateUsCounter)), 1);
  EXPECT_EQ(Int(kCoins), 1000 + 102) << "one reward";

  GameManager& lost = Play(2);
  lost.MissionFail();
  lost.MissionComplete();
  Run(2.1f);
  EXPECT_TRUE(s.failPanel->ActiveSelf());
  EXPECT_FALSE(s.completePanel->ActiveSelf());
  EXPECT_EQ(Int(kProgress), 1);
}

TEST_F(ResultsTest, CompletionRaisesProgressUpToTheCapAndMakesAchievementsAvailable) {
  struct Case {
    int progress, mode, levelNo;
    bool claimed4;
    int stored;
    int available4, available6;
  };
  // Progress goes up by one when the level's index is at least the stored progress, and stops at
  // 19. The single levels have the indices 25 and 26, so they always qualify: 18 becomes 19 and 7
  // becomes 8. Availability follows the stored progress: achievement 4 is open at 4 but not at 1,
  // achievement 6 at 14 but not at 8.
  const Case cases[] = {
      {3, 0, 3, false, 4, 1, 0},  // the highest playable level
      {4, 0, 1, false, 4, 1, 0},  // a lower one: nothing stored, still available
      {5, 0, 2, false, 5, 1, 0},    {18, 0, 18, false, 19, 1, 1},
      {19, 0, 19, false, 19, 1, 1},  // capped
      {18, 1, 0, false, 19, 1, 1},   // the mode-1 level counts as a higher index
      {7, 2, 0, false, 8, 1, 0},     // so does the coins-mode level
      {13, 0, 13, false, 14, 1, 1}, {0, 0, 0, false, 1, 0, 0},
      {3, 0, 3, true, 4, 0, 0},  // a claimed achievement never comes back
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "progress " << c.progress << " mode " << c.mode << " level " << c.levelNo);
    // Clears what the previous case made available, which would otherwise still read as 1.
    store->DeleteAll();
    SetInt(kProgress, c.progress);
    SetInt(keys::AchievementClaimed(4), c.claimed4 ? 1 : 0);
    // Checked with no time run afterwards: progress and both achievements are stored by the call
    // itself, not when the panel appears.
    Play(c.levelNo, c.mode).MissionComplete();
    EXPECT_EQ(Int(kProgress), c.stored);
    EXPECT_EQ(Int(keys::AchievementAvailable(4)), c.available4);
    EXPECT_EQ(Int(keys::AchievementAvailable(6)), c.available6);
  }
}

TEST_F(ResultsTest, CountUpsStepTheTotalAndOnlyTheCompleteOneBanks) {
  struct Case {
    int moneyAdd, steps;
    std::vector<const char*> shown;  // at once, then after each step
  };
  // A step is the amount divided by the number of steps with the fraction dropped, and the last
  // text is the exact amount: 103 / 4 = 25, 3 / 4 = 0, -10 / 3 = -3. With 0 steps there is nothing
  // to divide by, and the amount is shown at once.
  const Case cases[] = {{103, 4, {"25", "50", "75", "100", "103"}},
                        {3, 4, {"0", "0", "0", "0", "3"}},
                        {7, 0, {"7"}},
                        {-10, 3, {"-3", "-6", "-9", "-10"}}};
  for (const Case& c : cases) {
    for (bool complete : {true, false}) {
      SCOPED_TRACE(testing::Message()
                   << c.moneyAdd << " in " << c.steps << (complete ? " complete" : " fail"));
      options.numOfiteration = c.steps;
      GameManager& gm = Play(0);
      const int coins = Int(kCoins);
      Text* total = complete ? s.totallevelsreward : s.levelfailtotalcoin;
      // Starts the count-up directly, without a result, so the two versions can be compared on the
      // same amounts.
      gm.StartRoutine(complete ? gm.AddCoins(c.moneyAdd) : gm.AddCoins1(c.moneyAdd));
      // Moves the samples off the step times: with a rate of 0.25 s they fall at 0.1, 0.35, 0.6 s
      // and so on.
      Run(0.1f);
      for (size_t i = 0; i < c.shown.size(); ++i) {
        EXPECT_EQ(total->GetText(), c.shown[i]) << "step " << i;
        Run(options.rate);
      }
      EXPECT_EQ(ButtonsShown(), complete);
      // What is banked is the level's own reward, 100 for level 0, whatever amount was counted up.
      EXPECT_EQ(Int(kCoins), coins + (complete ? gm.levelreward : 0));
    }
  }
}

TEST_F(ResultsTest, AchievementZeroNeedsAtMostHundredSecondsOfTheClock) {
  struct Case {
    int mode;
    float clockAtEnd;  // the timer's totalTime when the panel comes
    bool claimed;
    int available;
  };
  const float limit = options.careerTime;  // level 0
  // In a career level the time used is the limit minus the clock: 20 s left of 120 means 100 s
  // used, which is still enough, and 19 s left means 101. In mode 1 the clock starts at 1 s, so
  // 101 means 100 s used and 102 is too late.
  const Case cases[] = {{0, limit - 100.0f, false, 1},
                        {0, limit - 101.0f, false, 0},
                        {0, limit - 10.0f, true, 0},
                        {1, 101.0f, false, 1},
                        {1, 102.0f, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " clock " << c.clockAtEnd);
    SetInt(keys::AchievementAvailable(0), 0);
    SetInt(keys::AchievementClaimed(0), c.claimed ? 1 : 0);
    GameManager& gm = Play(0, c.mode);
    // The clock is read when the panel comes, 2 s after the completion. A running timer would have
    // moved it past the value under test.
    s.timer->SetEnabled(false);
    s.timer->totalTime = c.clockAtEnd;
    gm.MissionComplete();
    Run(2.1f);
    EXPECT_EQ(Int(keys::AchievementAvailable(0)), c.available);
  }
}

TEST_F(ResultsTest, LevelEarningsAddUpToAchievementFiveUntilItIsClaimed) {
  const std::string earnings(keys::kGameEarnings);
  SetInt(earnings, 49990);
  GameManager& gm = Play(0);
  // Coins picked up during play count as earnings; the level's reward does not. So 49990 + 9 =
  // 49999 here, and the single coin of the next level reaches 50000.
  SavedState::Of(engine).AddCoins(9);
  gm.MissionComplete();
  Run(2.1f);
  EXPECT_EQ(Int(earnings), 49999);
  EXPECT_EQ(Int(keys::AchievementAvailable(5)), 0) << "more than 49999 needed";

  GameManager& next = Play(0);
  SavedState::Of(engine).AddCoins(1);
  next.MissionComplete();
  Run(2.1f);
  EXPECT_EQ(Int(earnings), 50000);
  EXPECT_EQ(Int(keys::AchievementAvailable(5)), 1);

  SetInt(keys::AchievementClaimed(5), 1);
  GameManager& claimed = Play(0);
  SavedState::Of(engine).AddCoins(500);
  claimed.MissionComplete();
  Run(2.1f);
  EXPECT_EQ(Int(earnings), 50000) << "no longer kept once claimed";
}

TEST_F(ResultsTest, BalancesAndCountersStopAtTheirMaximumInsteadOfWrapping) {
  struct Case {
    const char* what;
    int coins, gameTime, earnings;
    int coinsAfter;
  } const cases[] = {
      {"near the top", keys::kMaxCoins - 100, keys::kMaxCounter - 1, keys::kMaxCounter - 5,
       keys::kMaxCoins},
      {"a balance past the top from an older build", 2'147'483'600, keys::kMaxCounter,
       keys::kMaxCounter, 2'147'483'600},
  };
  // In the first case the balance is 50 below the maximum after the pick-up, and the reward of 103
  // would take it past by 53. In the second the balance already lies above the maximum and is left
  // as it is, neither cut down nor raised; adding 50 would overflow a 32-bit integer.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetInt(kCoins, c.coins);
    SetInt(std::string(keys::kGameTime), c.gameTime);
    SetInt(std::string(keys::kGameEarnings), c.earnings);
    // Marks the rate question as answered, so its prompt stays out of this test.
    SetInt(std::string(keys::kRateUs), 1);
    GameManager& gm = Play(3);
    SavedState::Of(engine).AddCoins(50);  // a ring picked up on the way
    gm.MissionComplete();
    Run(2.1f + 5 * options.rate);
    EXPECT_TRUE(ButtonsShown()) << "the reward was banked";
    EXPECT_EQ(Int(kCoins), c.coinsAfter);
    EXPECT_EQ(Int(std::string(keys::kGameTime)), keys::kMaxCounter);
    EXPECT_EQ(Int(std::string(keys::kGameEarnings)), keys::kMaxCounter);
    EXPECT_EQ(Int(keys::AchievementAvailable(1)), 1);
  }
}

TEST_F(ResultsTest, TheRatePromptComesEveryThirdCompletionUntilAnswered) {
  const std::string counter(keys::kRateUsCounter);
  // Spans all nine levels. The counter reads 3 at completions 3, 6 and 9, and the prompt logs it
  // again at 3 and 6, which makes the five entries expected at the end.
  Log::Capture log;
  std::vector<int> prompts, counters;
  for (int i = 1; i <= 9; ++i) {
    Play(0).MissionComplete();
    Run(2.1f);
    if (s.ratePanel->ActiveSelf()) {
      prompts.push_back(i);
      // "Later" resets the counter and leaves the question open, so the prompt returns three
      // completions on. "No" also resets it but stores the answer, and the count of 3 at the ninth
      // completion brings no prompt.
      if (i == 3) s.gm->rateuslater();
      if (i == 6) s.gm->rateusno();
      EXPECT_FALSE(s.ratePanel->ActiveSelf());
    }
    counters.push_back(Int(counter));
  }
  EXPECT_EQ(prompts, (std::vector<int>{3, 6}));
  EXPECT_EQ(counters, (std::vector<int>{1, 2, 0, 1, 2, 0, 1, 2, 3}))
      << "it keeps counting, unread, once answered";
  EXPECT_EQ(Int(std::string(keys::kRateUs)), 1);
  // The counter is logged at each completion and again when the prompt shows.
  EXPECT_EQ(log.Count("3"), 5);
  // Neither of these two answers opens an address.
  EXPECT_TRUE(opener.opened.empty());
}

TEST_F(ResultsTest, RatingNowOpensTheStorePage) {
  // One short of the prompt, so a single completion brings it up.
  SetInt(std::string(keys::kRateUsCounter), 2);
  Play(0).MissionComplete();
  Run(2.1f);
  ASSERT_TRUE(s.ratePanel->ActiveSelf());
  s.gm->rateus();
  EXPECT_FALSE(s.ratePanel->ActiveSelf());
  EXPECT_EQ(Int(std::string(keys::kRateUs)), 1);
  EXPECT_EQ(opener.opened, (std::vector<std::string>{"market://details?id=com.oxbow17.skyramp"}));
}

TEST_F(ResultsTest, TheCompletePanelHearsOnlyTheEffectsSettingTheFailedPanelEither) {
  struct Case {
    int sound, music;
    float complete, fail;
  };
  // The complete panel follows the effects setting alone: with only music on it is silent. The
  // failed panel is heard when either setting is on.
  const Case cases[] = {{0, 1, 0.0f, 1.0f}, {1, 0, 1.0f, 1.0f}, {0, 0, 0.0f, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "sound " << c.sound << " music " << c.music);
    SetInt(std::string(keys::kSound), c.sound);
    SetInt(std::string(keys::kMusic), c.music);
    Play(0).MissionComplete();
    // Neither of the two possible results, and set after the result call, so the value read later
    // must have been written when the panel came.
    audio.SetListenerVolume(0.5f);
    Run(2.1f);
    EXPECT_EQ(audio.ListenerVolume(), c.complete);
    Play(0).MissionFail();
    audio.SetListenerVolume(0.5f);
    Run(1.1f);
    EXPECT_EQ(audio.ListenerVolume(), c.fail);
  }
}

}  // namespace
}  // namespace sr
