// The gameplay panels' controls reach the level manager: pause and resume, restart and home
// from the pause panel, the complete panel's controls after its count-up, the failed panel,
// the rate prompt, and the game-end placement that outlives the level it leaves.

#include "ads/ads_caller_qx.h"
#include "tests/support/gamescene_fixture.h"

namespace sr::testing {
namespace {

// Each test plays a level through the fixture, presses panel controls by their scene path, then
// reads the outcome from the panels, the engine's time scale, the store or the active scene.
// Pressing a control that changes scene takes one more engine frame before the new scene can be
// checked.
class GameplayPanels : public GameplaySceneFixture {
 protected:
  /// Loads career level `levelNo` and runs to just after the start signal.
  void Play(int levelNo = 0) {
    ChooseCareer(levelNo);
    Load();
    // The extra 0.2 s carries the run past the start signal; until then the HUD, and so its pause
    // button, is not shown.
    Run(kCountdown + 0.2f);
  }
  float TimeScale() { return engine.GetTime().TimeScale(); }
  // Searches the persistent scene, which survives level loads, so null means no placement was
  // carried out of a level.
  Object* PersistentPlacement() { return engine.Scenes().Persistent().Find("AdsCaller"); }
};

TEST_F(GameplayPanels, PauseFreezesTheLevelAndResumeBringsItBack) {
  Play();
  Object* car = Gm().vehicleObj;
  ASSERT_TRUE(Press("Canvas/HUD/DrivingHud/Pause"));
  EXPECT_EQ(TimeScale(), 0.0f);
  EXPECT_TRUE(Shown("Canvas/PausePanel"));
  EXPECT_FALSE(Shown("Canvas/HUD"));
  EXPECT_FALSE(car->ActiveSelf());
  EXPECT_NE(At("Canvas/PausePanel").GetComponent<AdsCaller_QX>(), nullptr);
  EXPECT_EQ(At("Canvas/PausePanel").GetComponent<AdsCaller_QX>()->adLocation, AdLocation::Pause);

  ASSERT_TRUE(Press("Canvas/PausePanel/Card/Resume"));
  EXPECT_EQ(TimeScale(), 1.0f);
  EXPECT_FALSE(Shown("Canvas/PausePanel"));
  EXPECT_TRUE(Shown("Canvas/HUD"));
  EXPECT_TRUE(car->ActiveSelf());
}

TEST_F(GameplayPanels, RestartFromThePauseReloadsTheLevelRunning) {
  // A level other than 0, so a restart that fell back to the first level would fail the check
  // below.
  Play(3);
  ASSERT_TRUE(Press("Canvas/HUD/DrivingHud/Pause"));
  Gm().CollectCoins = 7;  // gone with this load
  ASSERT_TRUE(Press("Canvas/PausePanel/Card/Restart"));
  engine.Frame(kFrame);
  EXPECT_EQ(Gm().CollectCoins, 0) << "a new load";
  EXPECT_EQ(Active().Name(), "Gameplay");
  // The time scale belongs to the engine and not to the scene, so the pause's zero would outlast
  // the reload unless it is set back.
  EXPECT_EQ(TimeScale(), 1.0f);
  EXPECT_EQ(Gm().currentLevel, 3);
  Run(kCountdown + 0.2f);
  EXPECT_TRUE(Shown("Canvas/HUD")) << "the countdown ran";
  EXPECT_EQ(PersistentPlacement(), nullptr) << "the pause panel's controls show no game-end ad";
}

TEST_F(GameplayPanels, HomeFromThePauseGoesToTheMenu) {
  Play();
  ASSERT_TRUE(Press("Canvas/HUD/DrivingHud/Pause"));
  ASSERT_TRUE(Press("Canvas/PausePanel/Card/Home"));
  engine.Frame(kFrame);
  EXPECT_EQ(Active().BuildIndex(), kMenuScene);
}

TEST_F(GameplayPanels, TheCompletePanelShowsItsControlsOnceTheRewardIsBanked) {
  store->SetInt(keys::kCoins, 100);
  Play(0);
  // This reference is good only until the frame that loads the next level; after it the manager is
  // fetched again through Gm().
  GameManager& gm = Gm();
  gm.CollectCoins = 2;
  const int reward = gm.levelreward;
  gm.MissionComplete();
  // Long enough for the panel to be up, yet short of the end of its count-up, so the buttons must
  // still be hidden.
  Run(2.1f);
  ASSERT_TRUE(Shown("Canvas/MissionComplete"));
  EXPECT_FALSE(Shown("Canvas/HUD"));
  EXPECT_EQ(TextAt("Canvas/MissionComplete/Card/Reward/Value"), std::to_string(reward));
  EXPECT_EQ(TextAt("Canvas/MissionComplete/Card/Collected/Value"), "2");
  EXPECT_EQ(TextAt("Canvas/MissionComplete/Card/Time/Value"), TextAt("Canvas/HUD/Timer/Text"));
  for (const char* control : {"Home", "Restart", "Next"})
    EXPECT_FALSE(Shown(std::string("Canvas/MissionComplete/Card/Buttons/") + control)) << control;

  Run(1.1f);
  // Each collected coin counts 25 in the total: 2 coins add 50 to the reward. The stored balance
  // checked next has grown by the reward alone.
  EXPECT_EQ(TextAt("Canvas/MissionComplete/Card/Total/Value"), std::to_string(reward + 50));
  EXPECT_EQ(Stored(keys::kCoins), 100 + reward);
  EXPECT_EQ(Stored(keys::ModeLevelsUnlocked(0)), 1);
  ASSERT_TRUE(Press("Canvas/MissionComplete/Card/Buttons/Next"));
  // The next level's number is stored during the press itself, before the frame that loads it.
  EXPECT_EQ(Stored(keys::kLevelNo), 1);
  engine.Frame(kFrame);
  EXPECT_EQ(Gm().currentLevel, 1);
  // The game-end placement left with the old level and still runs; it goes a while later.
  Object* placement = PersistentPlacement();
  ASSERT_NE(placement, nullptr);
  EXPECT_EQ(placement->GetComponent<AdsCaller_QX>()->adLocation, AdLocation::GameEnd);
  engine.RunFrames(int(13.0f / kFrame), kFrame);
  EXPECT_EQ(PersistentPlacement(), nullptr);
  EXPECT_FALSE(At("AdsCaller").ActiveSelf()) << "the new level's placement waits";
}

TEST_F(GameplayPanels, TheFailedPanelCountsItsCoinsAndOffersARetry) {
  Play(5);
  GameManager& gm = Gm();
  gm.CollectCoins = 3;
  gm.MissionFail();
  Run(1.1f);
  ASSERT_TRUE(Shown("Canvas/MissionFail"));
  // Unlike the complete panel, which shows the bare count, this one shows the coins' worth: 3 x 25
  // = 75. With no level reward, the total is the same.
  EXPECT_EQ(TextAt("Canvas/MissionFail/Card/Collected/Value"), "75");
  Run(1.1f);
  EXPECT_EQ(TextAt("Canvas/MissionFail/Card/Total/Value"), "75");
  EXPECT_TRUE(Shown("Canvas/MissionFail/Card/FreeCoins"));
  ASSERT_TRUE(Press("Canvas/MissionFail/Card/Buttons/Restart"));
  engine.Frame(kFrame);
  EXPECT_EQ(Gm().currentLevel, 5);
  // Restarting from a result carries the game-end placement over, where restarting from the pause
  // panel does not.
  EXPECT_NE(PersistentPlacement(), nullptr);
}

TEST_F(GameplayPanels, TheRatePromptsControlsAnswerIt) {
  struct Case {
    const char* control;
    int rated;
    bool opens;
  };
  for (const Case c : {Case{"Rate", 1, true}, Case{"Later", 0, false}, Case{"No", 1, false}}) {
    SCOPED_TRACE(c.control);
    // Set afresh for each case, since an earlier answer leaves its flag in the store and its
    // address in the opened list.
    store->SetInt(keys::kRateUsCounter, 2);
    store->SetInt(keys::kRateUs, 0);
    urls.opened.clear();
    Play(0);
    Gm().MissionComplete();
    Run(2.1f);
    ASSERT_TRUE(Shown("Canvas/RateUs"));
    ASSERT_TRUE(Press(std::string("Canvas/RateUs/Card/") + c.control));
    EXPECT_FALSE(Shown("Canvas/RateUs"));
    // The flag marks a final answer, not a rating: "No" stores 1 just as "Rate" does, and "Later"
    // leaves it at 0.
    EXPECT_EQ(Stored(keys::kRateUs, 0), c.rated);
    EXPECT_EQ(urls.opened, c.opens
                               ? std::vector<std::string>{"market://details?id=com.oxbow17.skyramp"}
                               : std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace sr::testing
