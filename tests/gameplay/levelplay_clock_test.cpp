/*
 * Checks how a level keeps and shows time: the start count, the clock text, its direction in the
 * different modes, and the play time added to the store. Tests write their choices to the store
 * first, because LoadLevel builds the scene from them, and then advance game time and read the
 * objects in s. The clock sampled here is game time, so a paused level stands still. Expected
 * values sit a little to one side of a change, so a frame more or less does not matter.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/render/material.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_animation.h"
#include "gameplay/game_manager.h"
#include "gameplay/timer_count_down.h"
#include "saved/saved_keys.h"
#include "tests/gameplay/levelplay_fixture.h"

namespace sr {
namespace {

void ExpectColor(const Material& m, Vec4 want) {
  Vec4 got = m.GetColor("_Color");
  EXPECT_NEAR(glm::length(got - want), 0.0f, 1e-5f) << m.Name();
}

// The times are measured from the load. The samples fit a change of text at 1.5, 3.0 and 4.5 s,
// with "Go" hidden at 6.0 s.
TEST_F(LevelPlayTest, StartLightsCountThreeTwoOneGoThenHideTheCount) {
  LoadLevel();
  GameManager& gm = *s.gm;
  auto* pop = s.countText->GetObject().GetComponent<UiAnimation>();
  // Each new text restarts its 0.3 s animation: sampled 0.1 s after a change it plays.
  struct Step {
    float at;
    const char* text;
    bool animating;
    bool hud;
  };
  const Step steps[] = {{0.1f, "3", true, false},  {1.4f, "3", false, false},
                        {1.6f, "2", true, false},  {3.1f, "1", true, false},
                        {4.4f, "1", false, false}, {4.6f, "Go", true, true},
                        {5.9f, "Go", false, true}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.at);
    // Runs up to an absolute time rather than for a fixed length, so frame rounding does not pile
    // up: from 1.4 to 1.6 the call runs about 0.2 s.
    Run(step.at - float(engine.GetTime().GameTime()));
    EXPECT_EQ(s.countText->GetText(), step.text);
    EXPECT_EQ(pop->IsPlaying(), step.animating);
    EXPECT_EQ(s.hud->ActiveSelf(), step.hud);
    EXPECT_EQ(s.aiDriver->Enabled(), step.hud) << "AI drivers start at Go";
    // The HUD flag also tells which lamp is bright: red until "Go", green from then on.
    if (step.hud) {
      ExpectColor(*gm.lightsMatRed, {0.5f, 0, 0, 1});
      ExpectColor(*gm.lightsMatGreen, {0, 1, 0, 1});
    } else {
      ExpectColor(*gm.lightsMatRed, {1, 0, 0, 1});
      ExpectColor(*gm.lightsMatGreen, {0, 0.2f, 0, 1});
    }
    EXPECT_TRUE(s.countText->GetObject().ActiveSelf());
  }
  Run(0.2f);
  EXPECT_FALSE(s.countText->GetObject().ActiveSelf());
}

TEST_F(LevelPlayTest, StartLightsWaitWhilePaused) {
  LoadLevel();
  Run(1.0f);
  s.gm->Pause();
  // If paused frames counted, the text would have moved on from "3". After Resume, 1.0 + 0.6 = 1.6
  // s of game time is just past the change to "2", so the wait goes on from where it stopped
  // instead of starting again.
  engine.RunFrames(600);
  EXPECT_EQ(s.countText->GetText(), "3");
  s.gm->Resume();
  Run(0.6f);
  EXPECT_EQ(s.countText->GetText(), "2");
}

TEST_F(LevelPlayTest, ClockShowsWholeSecondsRoundedHalfToEven) {
  struct Case {
    float seconds;
    const char* shown;
  };
  // Halves go to the even second: 58.5 gives 58, while 59.5 and 60.5 both give 60. Minutes do not
  // roll over into hours, so 3599.6 becomes 3600 and shows as "60:00".
  const Case cases[] = {{59.5f, "01:00"}, {58.5f, "00:58"},  {60.5f, "01:00"},
                        {61.5f, "01:02"}, {125.0f, "02:05"}, {0.4f, "00:00"},
                        {0.0f, "00:00"},  {1.0f, "00:01"},   {3599.6f, "60:00"}};
  LoadLevel();
  for (const Case& c : cases) {
    s.timer->UpdateLevelTimer(c.seconds);
    EXPECT_EQ(s.timerText->GetText(), c.shown) << c.seconds;
    EXPECT_EQ(s.wintimertext->GetText(), c.shown) << c.seconds;
  }
}

TEST_F(LevelPlayTest, SingleLevelsCountUpFromOneSecondCareerLevelsCountDown) {
  struct Case {
    int mode, coinsMode;
    const char* atStart;
    const char* afterThree;
  };
  // The coins mode matters only together with mode 2. The career rows use level 0, whose limit is
  // careerTime + 0 = 120 s, hence "02:00".
  const Case cases[] = {{1, 0, "00:01", "00:04"},
                        {2, 1, "00:01", "00:04"},
                        {0, 1, "02:00", "01:57"},  // a career level while the coins mode is open
                        {2, 0, "02:00", "01:57"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " coins mode " << c.coinsMode);
    SetInt(std::string(keys::kMode), c.mode);
    SetInt(std::string(keys::kCoinsMode), c.coinsMode);
    LoadLevel();
    // The text needs a frame to be written. The fraction of a second that passes is lost in the
    // rounding.
    engine.RunFrames(1);
    EXPECT_EQ(s.timerText->GetText(), c.atStart);
    Run(3.0f);
    EXPECT_EQ(s.timerText->GetText(), c.afterThree);
    EXPECT_FALSE(s.gm->isGameOver);
  }
}

TEST_F(LevelPlayTest, PlayTimeAddsUpAndOpensAchievementsOneAndThree) {
  struct Case {
    int before, played;
    bool claimed1, claimed3;
    int total, available1, available3;
  };
  // Achievement 1 opens at 600 s in total and achievement 3 at 1200 s: 589 + 10 = 599 falls one
  // short. A claimed one stays unavailable even when the total passes its mark.
  const Case cases[] = {{590, 10, false, false, 600, 1, 0},   {589, 10, false, false, 599, 0, 0},
                        {500, 700, false, false, 1200, 1, 1},  // both at once
                        {1190, 10, true, false, 1200, 0, 1},  {590, 10, true, false, 600, 0, 0},
                        {1195, 10, false, true, 1205, 1, 0}};
  SetInt(std::string(keys::kMode), 1);  // a clock that never runs out
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.before << " + " << c.played);
    store->DeleteAll();
    // DeleteAll has just wiped the mode too. Without it the 700 s case would run in a career level
    // and pass its time limit.
    SetInt(std::string(keys::kMode), 1);
    SetInt(std::string(keys::kGameTime), c.before);
    SetInt(keys::AchievementClaimed(1), c.claimed1 ? 1 : 0);
    SetInt(keys::AchievementClaimed(3), c.claimed3 ? 1 : 0);
    LoadLevel();
    // Whole seconds are counted, so the extra half second keeps the result at `played` even if the
    // run ends a frame early or late.
    const double end = s.gm->startTime + c.played + 0.5;
    engine.RunSeconds(float(end - engine.GetTime().GameTime()), 0.25f);
    s.gm->CalculateGameTime();
    EXPECT_EQ(Int(std::string(keys::kGameTime)), c.total);
    EXPECT_EQ(Int(keys::AchievementAvailable(1)), c.available1);
    EXPECT_EQ(Int(keys::AchievementAvailable(3)), c.available3);
    // Time already added must not be added again by a later call.
    s.gm->CalculateGameTime();
    EXPECT_EQ(Int(std::string(keys::kGameTime)), c.total) << "a second call adds nothing";
  }
}

TEST_F(LevelPlayTest, LeavingAfterACompletionAddsOnlyTheResultPanelTime) {
  LoadLevel();
  Run(10.5f);
  s.gm->MissionComplete();
  Run(2.1f);  // the completion adds 12 s at 12.6 s
  EXPECT_EQ(Int(std::string(keys::kGameTime)), 12);
  Run(5.0f);
  // Unloading the level adds the 5 s since the last count, 12 + 5 = 17. Counting from the start of
  // the level again would give 29.
  engine.Scenes().LoadSceneNow(1);  // at 17.6 s
  EXPECT_EQ(Int(std::string(keys::kGameTime)), 17);
  Run(3.0f);
  EXPECT_EQ(Int(std::string(keys::kGameTime)), 17);
}

}  // namespace
}  // namespace sr
