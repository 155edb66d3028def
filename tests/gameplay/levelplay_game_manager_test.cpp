/*
 * Drives the level manager through a level's life: set-up from the stored choices, the checkpoint
 * text, winning, pausing, leaving, righting the vehicle, screenshots and rewarded videos. Tests
 * store the choices, call LoadLevel and then call the manager's controls directly. Many effects
 * need a frame to show, and scene changes asked for by a control wait for the end of the frame, so
 * a short run stands between the call and the check. Each load refills s, so a manager or object
 * kept from before a reload belongs to the old scene.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/render/null_render_backend.h"
#include "engine/render/renderer.h"
#include "engine/storage/kv_store.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "gameplay/game_manager.h"
#include "platform/ad_applovin.h"
#include "platform/video_ads.h"
#include "saved/saved_keys.h"
#include "tests/gameplay/levelplay_fixture.h"
#include "tests/support/temp_dir.h"

namespace sr {
namespace {

using keys::kCoins;

TEST_F(LevelPlayTest, SetUpReadsTheSavedChoicesAndPreparesTheHud) {
  SetInt(std::string(kCoins), 1234);
  SetInt(std::string(keys::kCurrentVehicle), 1);
  SetInt(std::string(keys::kLevelNo), 4);
  // Starts from a value other than 60, so the check below proves that set-up wrote the frame rate.
  engine.GetTime().SetTargetFrameRate(-1);
  // The capture has to be open before the load, since the vehicle is logged during set-up.
  Log::Capture log;
  LoadLevel();
  GameManager& gm = *s.gm;

  EXPECT_EQ(GameManager::instance, &gm);
  EXPECT_EQ(gm.startcoins, 1234);
  EXPECT_EQ(s.coinsText->GetText(), "1234");
  EXPECT_EQ(Int(std::string(keys::kSceneNo)), 2);
  EXPECT_EQ(engine.GetTime().TargetFrameRate(), 60);
  EXPECT_TRUE(log.Contains("1")) << "the chosen vehicle is logged";
  EXPECT_FLOAT_EQ(s.damageBar->FillAmount(), 1.0f);
  EXPECT_EQ(gm.currentVehicle, 1);
  EXPECT_EQ(gm.vehicleObj, s.vehicles[1]);
  EXPECT_TRUE(s.vehicles[1]->ActiveSelf());
  EXPECT_FALSE(s.vehicles[0]->ActiveSelf());
  EXPECT_FALSE(gm.win || gm.gameover || gm.awaisdone || gm.isGameOver);

  // Career level 4: its limit and reward; no shared environment.
  EXPECT_EQ(gm.currentLevel, 4);
  // Level k adds k to both base numbers, here 120 + 4 = 124 s and 100 + 4 = 104 coins, so reading
  // a neighbouring entry would be noticed.
  EXPECT_FLOAT_EQ(gm.totalTime, options.careerTime + 4);
  EXPECT_EQ(gm.levelreward, options.careerReward + 4);
  EXPECT_TRUE(s.levels[4]->ActiveSelf());
  EXPECT_FALSE(s.environment[0]->ActiveSelf() || s.environment[1]->ActiveSelf());

  // Placed on the level's start point, turned to its heading.
  Transform& t = s.vehicles[1]->GetTransform();
  Vec3 start = s.startPoints[4]->GetTransform().Position();
  EXPECT_NEAR(glm::length(t.Position() - start), 0.0f, 1e-4f);
  // The heading comes from the start point: 40 degrees for level 4 here, 30 for level 3 in the
  // next test.
  EXPECT_NEAR(t.LocalEulerAngles().y, 40.0f, 1e-3f);
}

TEST_F(LevelPlayTest, PlacementKeepsTheVehiclesPitchAndRoll) {
  // A builder may lay a vehicle in the scene with a tilt; only the heading is replaced.
  engine.Scenes().Register(kGameplay, "Gameplay", [this](Scene& scene) {
    BuildLevelPlayScene(scene, options, s);
    s.vehicles[0]->GetTransform().SetLocalEulerAngles({10.0f, 200.0f, 5.0f});
  });
  SetInt(std::string(keys::kLevelNo), 3);
  LoadLevel();
  // The heading goes from 200 to 30 degrees, while the pitch of 10 and the roll of 5 stay as
  // built.
  Vec3 e = s.vehicles[0]->GetTransform().LocalEulerAngles();
  EXPECT_NEAR(e.x, 10.0f, 1e-3f);
  EXPECT_NEAR(e.y, 30.0f, 1e-3f);
  EXPECT_NEAR(e.z, 5.0f, 1e-3f);
}

TEST_F(LevelPlayTest, ModeAndLevelChoiceBuildsTheRightLevelAndEnvironment) {
  struct Case {
    int mode, coinsMode, levelNo;
    int level;
    float totalTime;  // < 0: the career limit of `level`
    int environment;  // -1: none
  };
  // Index 25 is the mode-1 level and 26 the coins-mode level; both ignore the stored level number
  // and start their clock at 1 s. In the career rows the environment depends on both mode and
  // level: 0, 10 and 24 use the first, 12 and 22 the second, and 2 and 23 neither. Level 7 in mode
  // 2 has none.
  const Case cases[] = {
      {1, 1, 7, 25, 1.0f, -1},                            // mode 1 wins over the coins mode
      {1, 0, 7, 25, 1.0f, -1},  {2, 1, 7, 26, 1.0f, -1},  // coins mode
      {2, 0, 7, 7, -1.0f, -1},  // mode 2 without the coins mode: the career level
      {0, 1, 0, 0, -1.0f, 0},   // a career level while the coins mode is open
      {0, 0, 10, 10, -1.0f, 0}, {0, 0, 24, 24, -1.0f, 0}, {0, 0, 12, 12, -1.0f, 1},
      {0, 0, 22, 22, -1.0f, 1}, {0, 0, 2, 2, -1.0f, -1},  {0, 0, 23, 23, -1.0f, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "mode " << c.mode << " coins mode " << c.coinsMode << " level " << c.levelNo);
    SetInt(std::string(keys::kMode), c.mode);
    SetInt(std::string(keys::kCoinsMode), c.coinsMode);
    SetInt(std::string(keys::kLevelNo), c.levelNo);
    LoadLevel();
    EXPECT_EQ(s.gm->currentLevel, c.level);
    EXPECT_FLOAT_EQ(s.gm->totalTime, c.totalTime < 0 ? options.careerTime + c.level : 1.0f);
    // The two single levels share one reward of 500, while career level 7 pays 100 + 7 = 107.
    EXPECT_EQ(s.gm->levelreward,
              c.level >= 25 ? options.singleLevelReward : options.careerReward + c.level);
    // Exactly one level root may be active, and the single levels are checked along with the
    // career ones.
    for (int i = 0; i < int(s.levels.size()); ++i)
      EXPECT_EQ(s.levels[i]->ActiveSelf(), i == c.level) << "level " << i;
    EXPECT_EQ(s.environment[0]->ActiveSelf(), c.environment == 0);
    EXPECT_EQ(s.environment[1]->ActiveSelf(), c.environment == 1);
  }
}

// An index past the end is reported with the list's name and size, and no other entry is used in
// its place. The sizes in the messages, 2 vehicles and 25 level times, come from the fixture
// scene, so a change there must be made here too.
TEST_F(LevelPlayTest, ABadStoredIndexActivatesNothingAndSaysWhy) {
  SetInt(std::string(keys::kCurrentVehicle), 9);
  SetInt(std::string(keys::kLevelNo), 40);
  Log::Capture log;
  LoadLevel();
  Run(0.1f);
  EXPECT_EQ(s.gm->vehicleObj, nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "GameManager: vehicles has no entry 9 (it has 2)"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "GameManager: leveltime has no entry 40 (it has 25)"));
  for (Object* level : s.levels) EXPECT_FALSE(level->ActiveSelf());
  // The controls that touch the vehicle still work.
  s.gm->Pause();
  s.gm->Resume();
  s.gm->reset();
  s.gm->blasteffect();
}

TEST_F(LevelPlayTest, CheckpointCounterIsPlainInModeOneAndPaddedElsewhere) {
  struct Case {
    int mode, passed, total;
    const char* shown;
  };
  // Both numbers are padded to two digits, and a count above the total is shown as it is, not cut
  // to 10.
  const Case cases[] = {
      {1, 3, 10, "3"}, {0, 3, 10, "03/10"}, {2, 0, 5, "00/05"}, {0, 12, 10, "12/10"}};
  for (const Case& c : cases) {
    SetInt(std::string(keys::kMode), c.mode);
    LoadLevel();
    // Set after the load, because a load creates a new manager and would discard these values.
    s.gm->totalcheckpoint = c.total;
    s.gm->CollectCheckPoint = c.passed;
    Run(0.05f);
    EXPECT_EQ(s.checkspoint->GetText(), c.shown) << "mode " << c.mode;
  }
  // Still in the last case's level, so the mode is 0 and the total is 10.
  s.gm->CollectCheckPoint = 4;
  Run(0.05f);
  EXPECT_EQ(s.checkspoint->GetText(), "04/10") << "a new count shows at the next frame";
}

TEST_F(LevelPlayTest, AWonLevelShowsTheVictoryViewOnceAndStaysSafe) {
  LoadLevel();
  Run(0.5f);
  GameManager& gm = *s.gm;
  // Both flags are raised together to show that a win takes precedence over a failure.
  gm.gameover = true;
  gm.win = true;
  Run(0.05f);
  EXPECT_TRUE(gm.awaisdone);
  EXPECT_FALSE(gm.gameover) << "cleared while won";
  EXPECT_TRUE(gm.win);
  EXPECT_TRUE(s.movecamer->ActiveSelf());
  EXPECT_FALSE(s.hud->ActiveSelf());
  EXPECT_FALSE(s.failPanel->ActiveSelf());
  EXPECT_EQ(s.maincam->Parent(), nullptr) << "the main camera stays where it was";
  EXPECT_NEAR(s.maincam->GetTransform().Position().y, 3.0f, 1e-4f);

  // done() runs once: a HUD shown again stays shown.
  s.hud->SetActive(true);
  // Raised a second time: the flag is still cleared after the victory view has been shown,
  // although the view itself is not set up again.
  gm.gameover = true;
  Run(0.05f);
  EXPECT_TRUE(s.hud->ActiveSelf());
  EXPECT_FALSE(gm.gameover);
}

TEST_F(LevelPlayTest, PauseFreezesAndMutesAndResumeRestoresFromTheSettings) {
  // Effects off and music on: the music setting alone is enough for Resume to bring back full
  // volume.
  SetInt(std::string(keys::kSound), 0);
  SetInt(std::string(keys::kMusic), 1);
  LoadLevel();
  Run(5.0f);  // after "Go": the HUD is up
  GameManager& gm = *s.gm;
  ASSERT_TRUE(s.hud->ActiveSelf());
  // A value that is neither muted nor full, so a Resume that put back the earlier volume would be
  // caught.
  audio.SetListenerVolume(0.4f);

  gm.Pause();
  EXPECT_EQ(engine.GetTime().TimeScale(), 0.0f);
  EXPECT_EQ(audio.ListenerVolume(), 0.0f);
  EXPECT_TRUE(s.pausePanel->ActiveSelf());
  EXPECT_FALSE(s.hud->ActiveSelf());
  EXPECT_FALSE(gm.vehicleObj->ActiveSelf());
  const std::string clock = s.timerText->GetText();
  engine.RunFrames(120);
  EXPECT_EQ(s.timerText->GetText(), clock) << "paused time does not count";

  gm.Resume();
  EXPECT_EQ(engine.GetTime().TimeScale(), 1.0f);
  EXPECT_EQ(audio.ListenerVolume(), 1.0f) << "music on: full volume, not the 0.4 of before";
  EXPECT_FALSE(s.pausePanel->ActiveSelf());
  EXPECT_TRUE(s.hud->ActiveSelf());
  EXPECT_TRUE(gm.vehicleObj->ActiveSelf());

  // Changed while the level runs: Resume reads the settings anew, and with both off the volume
  // stays at 0.
  SetInt(std::string(keys::kMusic), 0);
  gm.Pause();
  gm.Resume();
  EXPECT_EQ(audio.ListenerVolume(), 0.0f) << "sound and music off";
}

TEST_F(LevelPlayTest, RestartFromThePausePanelStartsTheNewLevelAtFullSpeed) {
  LoadLevel();
  Run(1.0f);
  s.gm->Pause();
  // Called while the time scale is still 0. Unless the restart sets it back to 1, the new level
  // would begin frozen and its start count would never move.
  s.gm->Restartp();
  EXPECT_FALSE(s.adscaller->ActiveSelf()) << "the pause panel shows no ad";
  engine.RunFrames(1);  // the reload takes effect at the end of the frame
  EXPECT_EQ(SceneIndex(), kGameplay);
  EXPECT_EQ(engine.GetTime().TimeScale(), 1.0f);
  EXPECT_FALSE(s.pausePanel->ActiveSelf());
  Run(5.0f);
  EXPECT_TRUE(s.hud->ActiveSelf()) << "the start sequence ran";
}

// The controls are called through member pointers, so the three share one check of the ad object,
// the delayed scene change and the target scene.
TEST_F(LevelPlayTest, ResultControlsCallTheAdPlacementAndLeave) {
  struct Case {
    const char* what;
    void (GameManager::*control)();
    bool adscaller;
    int scene;
  };
  const Case cases[] = {{"Restart", &GameManager::Restart, true, kGameplay},
                        {"Home", &GameManager::Home, true, 1},
                        {"Homep", &GameManager::Homep, false, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoadLevel();
    Run(0.1f);
    GameManager* before = s.gm;
    // Marks the old manager. Restart leads back to the same scene index, so the count being 0
    // again is what shows that the scene was really reloaded.
    before->CollectCoins = 5;
    // Kept because s is refilled by a reload; the old object is still alive until the frame ends.
    Object* adscaller = s.adscaller;
    (before->*c.control)();
    EXPECT_EQ(adscaller->ActiveSelf(), c.adscaller);
    EXPECT_EQ(SceneIndex(), kGameplay) << "leaves at the end of the frame";
    engine.RunFrames(1);
    EXPECT_EQ(SceneIndex(), c.scene);
    if (c.scene == kGameplay) {
      EXPECT_EQ(s.gm->CollectCoins, 0) << "a fresh level manager";
    }
  }
}

TEST_F(LevelPlayTest, NextMovesOnUpToLevelNineteenAndReplaysTheSingleLevels) {
  struct Case {
    int mode, levelNo;
    int storedAfter, levelAfter;
  };
  // The stored number goes up by one until it reaches 19: 18 becomes 19, and 19 is played again.
  // In modes 1 and 2 it stays at 3, and the same single level, 25 or 26, is loaded.
  const Case cases[] = {
      {0, 5, 6, 6}, {0, 18, 19, 19}, {0, 19, 19, 19}, {1, 3, 3, 25}, {2, 3, 3, 26}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " level " << c.levelNo);
    SetInt(std::string(keys::kMode), c.mode);
    SetInt(std::string(keys::kCoinsMode), 1);
    SetInt(std::string(keys::kLevelNo), c.levelNo);
    LoadLevel();
    s.gm->Next();
    EXPECT_TRUE(s.adscaller->ActiveSelf());
    engine.RunFrames(1);
    EXPECT_EQ(Int(std::string(keys::kLevelNo)), c.storedAfter);
    EXPECT_EQ(s.gm->currentLevel, c.levelAfter);
  }
}

TEST_F(LevelPlayTest, ResetLiftsTheVehicleAndSetsItUpright) {
  LoadLevel();
  Transform& t = s.gm->vehicleObj->GetTransform();
  t.SetPosition({3.0f, 1.0f, 4.0f});
  t.SetEulerAngles({20.0f, 70.0f, 170.0f});  // on its roof, nose up
  // Must be taken before the reset, which changes the rotation. Its horizontal part is the
  // direction the vehicle has to keep.
  Vec3 facing = t.Forward();
  s.gm->reset();
  // The lift is 1.5 units, from a height of 1.0 to 2.5, with no sideways movement.
  EXPECT_NEAR(glm::length(t.Position() - Vec3(3.0f, 2.5f, 4.0f)), 0.0f, 1e-4f);
  EXPECT_NEAR(glm::dot(t.Up(), kUp), 1.0f, 1e-4f) << "upright";
  Vec3 flat = glm::normalize(Vec3(facing.x, 0.0f, facing.z));
  EXPECT_NEAR(glm::dot(t.Forward(), flat), 1.0f, 1e-4f) << "still facing the same way";
}

// Supplies what a screenshot needs one piece at a time, a renderer and then a data folder, and
// checks that the message names the next obstacle. The last step also proves the path, since the
// message contains the full file name.
TEST_F(LevelPlayTest, ThePKeySavesAScreenshotNamedFromTheSceneInTheDataFolder) {
  Log::Capture log;
  LoadLevel();
  // The release needs its own frame, so that the next call counts as a new key press.
  const auto press = [this] {
    engine.GetInput().QueueKey(Key::P, true);
    engine.RunFrames(1);
    engine.GetInput().QueueKey(Key::P, false);
    engine.RunFrames(1);
  };
  press();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Screenshot levelplay.png not saved: no renderer"));

  Renderer renderer(std::make_unique<NullRenderBackend>());
  renderer.Install(engine);
  press();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Screenshot levelplay.png not saved: no data folder"));

  const test::TempDir dir("levelplay");
  {
    // A store opened on disk gives the engine a data folder, the one that holds the store's file.
    std::unique_ptr<KvStore> disk = KvStore::Open(dir / "saved.db");
    engine.Provide<KvStore>(disk.get());
    press();
    // Puts the in-memory store back before `disk` is destroyed at the end of the block; otherwise
    // the engine would keep a pointer to a deleted store.
    engine.Provide<KvStore>(store.get());
  }
  const std::string headless = fmt::format(
      "Screenshot {} not saved: the null renderer has no pixels", (dir / "levelplay.png").string());
  EXPECT_TRUE(log.Contains(LogLevel::Error, headless));
  // Detaches the renderer while it still exists, as it is a local and the engine outlives it.
  renderer.Uninstall();
}

class RewardedVideoTest : public LevelPlayTest {
 protected:
  // The base class has already built the store and the ad services, so a first video can be loaded
  // here. The level then starts with a video ready and 1000 coins.
  RewardedVideoTest() {
    VideoAds::Initialize("test-game", true);
    ads.Network(AdNetworkId::VideoAds).CompleteLoadNow();
    SetInt(std::string(kCoins), 1000);
    LoadLevel();
  }
  AdNetworkSim& Video() { return ads.Network(AdNetworkId::VideoAds); }
  // Closes the video on screen and lets the next one load.
  void Close(AdClose how) {
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(Video().CloseAd(how));
    Video().CompleteLoadNow();
  }
};

TEST_F(RewardedVideoTest, EveryFinishedVideoPaysOnceAskedFor) {
  Log::Capture log;
  s.gm->BuyCoinPack1();
  // The request is remembered: the next video, shown without asking again, is paid as well. Each
  // finished video adds 300, so 1000 becomes 1300 and then 1600.
  EXPECT_EQ(s.gm->currentReward, 1);
  Close(AdClose::Finished);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "The ad was successfully shown."));
  EXPECT_EQ(Int(std::string(kCoins)), 1300);
  EXPECT_EQ(s.coinsText->GetText(), "1300");

  s.gm->ShowRewardedAd();  // a second video in the same level pays again
  Close(AdClose::Finished);
  EXPECT_EQ(Int(std::string(kCoins)), 1600);

  s.gm->BuyCoinPack1();
  Close(AdClose::Skipped);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "The ad was skipped before reaching the end."));
  EXPECT_EQ(Int(std::string(kCoins)), 1600);

  // Hands the failure straight to the result handler, with no ad on screen.
  s.gm->HandleShowResult(ShowResult::Failed);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "The ad failed to be shown."));
  EXPECT_EQ(Int(std::string(kCoins)), 1600);
}

TEST_F(RewardedVideoTest, AVideoNotAskedForPaysNothing) {
  // Shown without BuyCoinPack1 before it, so no reward has been chosen and finishing the video
  // leaves the balance alone.
  s.gm->ShowRewardedAd();
  Close(AdClose::Finished);
  EXPECT_EQ(Int(std::string(kCoins)), 1000);
}

TEST_F(RewardedVideoTest, AResultAfterTheLevelIsGonePaysNobody) {
  s.gm->BuyCoinPack1();
  // The manager goes away while its video is still on screen, so the result arrives with no level
  // left to pay.
  engine.Scenes().LoadSceneNow(1);
  Close(AdClose::Finished);
  EXPECT_EQ(Int(std::string(kCoins)), 1000);
}

TEST_F(RewardedVideoTest, WithoutAVideoTheAppLovinRewardedAdIsShownInstead) {
  // The video loaded by the constructor can still be shown; the setting stops the one after it.
  // That first video has to be used up before the fallback can be reached.
  Video().SetFillForTests(false);  // the video after the one on screen never loads
  s.gm->BuyCoinPack1();
  Close(AdClose::Skipped);
  ASSERT_FALSE(VideoAds::IsReady(VideoAds::kRewardedPlacement));

  s.gm->BuyCoinPack1();
  EXPECT_FALSE(ads.Network(AdNetworkId::AppLovin).OnScreen()) << "AppLovin has nothing ready";

  // The other network is made ready step by step: key, start, load request, finished load. Until
  // then the call above had nothing to show.
  AppLovin::SetSdkKey("key");
  AppLovin::InitializeSdk();
  AppLovin::LoadRewardedInterstitial();
  ads.Network(AdNetworkId::AppLovin).CompleteLoadNow();
  ASSERT_TRUE(AppLovin::IsIncentInterstitialReady());
  s.gm->BuyCoinPack1();
  EXPECT_TRUE(ads.Network(AdNetworkId::AppLovin).OnScreen());
  EXPECT_EQ(Int(std::string(kCoins)), 1000) << "its reward is paid elsewhere";
}

}  // namespace
}  // namespace sr
