// Losing the player (window focus, the app sent to the background, a full-screen ad) holds a
// level in play as the pause control does, so an interruption never costs the player anything.

#include "engine/input/input.h"
#include "platform/ad_network_sim.h"
#include "platform/ad_services.h"
#include "tests/support/gamescene_fixture.h"

namespace sr::testing {
namespace {

TEST(InputFocus, LossAndReturnAreEdgesOfTheFrameTheyArriveIn) {
  Input in;
  EXPECT_TRUE(in.HasFocus());
  in.QueueFocus(false);
  in.BeginFrame();
  EXPECT_FALSE(in.HasFocus());
  EXPECT_TRUE(in.FocusLost());
  in.BeginFrame();
  EXPECT_FALSE(in.FocusLost()) << "an edge lasts one frame";
  in.QueueFocus(true);
  in.BeginFrame();
  EXPECT_TRUE(in.HasFocus());
  EXPECT_TRUE(in.FocusGained());
  EXPECT_FALSE(in.FocusLost());

  // Away and back between two frames (a phone resuming delivers both) is still a loss.
  in.QueueFocus(false);
  in.QueueFocus(true);
  in.BeginFrame();
  EXPECT_TRUE(in.FocusLost());
  EXPECT_TRUE(in.FocusGained());
  EXPECT_TRUE(in.HasFocus());
  // A repeated report of the state it is in is no edge.
  in.QueueFocus(true);
  in.BeginFrame();
  EXPECT_FALSE(in.FocusGained());
}

class GameplayFocus : public GameplaySceneFixture {
 protected:
  void LoseFocus() {
    engine.GetInput().QueueFocus(false);
    engine.Frame(kFrame);
    engine.GetInput().QueueFocus(true);
  }
  bool Paused() { return engine.GetTime().TimeScale() == 0.0f && Shown("Canvas/PausePanel"); }
};

TEST_F(GameplayFocus, LosingFocusInPlayPausesAsThePauseControlDoes) {
  ChooseCareer(0);
  Load();
  Run(kCountdown + 1.0f);
  const std::string clock = TextAt("Canvas/HUD/Timer/Text");
  Log::Capture log;
  LoseFocus();
  EXPECT_TRUE(Paused());
  EXPECT_FALSE(Shown("Canvas/HUD"));
  EXPECT_FALSE(Gm().vehicleObj->ActiveSelf());
  EXPECT_TRUE(log.Contains("Gameplay paused: the app lost focus"));

  engine.RunFrames(600, kFrame);  // ten seconds away
  EXPECT_EQ(TextAt("Canvas/HUD/Timer/Text"), clock) << "no clock time lost";
  ASSERT_TRUE(Press("Canvas/PausePanel/Card/Resume"));
  EXPECT_EQ(engine.GetTime().TimeScale(), 1.0f);
  EXPECT_TRUE(Shown("Canvas/HUD"));
  EXPECT_TRUE(Gm().vehicleObj->ActiveSelf());
}

TEST_F(GameplayFocus, APauseDuringTheCountdownKeepsTheHudForTheStartSignal) {
  ChooseCareer(0);
  Load();
  Run(1.0f);
  LoseFocus();
  ASSERT_TRUE(Paused());
  ASSERT_TRUE(Press("Canvas/PausePanel/Card/Resume"));
  engine.Frame(kFrame);
  EXPECT_FALSE(Shown("Canvas/HUD")) << "no driving before Go";
  Run(kCountdown - 1.0f + 0.1f);
  EXPECT_TRUE(Shown("Canvas/HUD"));
}

TEST_F(GameplayFocus, NothingIsPausedOnceTheLevelIsDecidedOrAlreadyPaused) {
  struct Case {
    const char* name;
    void (*decide)(GameManager&);
  };
  const Case cases[] = {
      {"won", [](GameManager& gm) { gm.win = true; }},
      {"completed", [](GameManager& gm) { gm.MissionComplete(); }},
      {"failed", [](GameManager& gm) { gm.MissionFail(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChooseCareer(0);
    Load();
    Run(kCountdown + 0.5f);
    c.decide(Gm());
    engine.Frame(kFrame);
    LoseFocus();
    EXPECT_EQ(engine.GetTime().TimeScale(), 1.0f);
    EXPECT_FALSE(Shown("Canvas/PausePanel"));
  }

  // Already paused: a focus loss changes nothing, and one resume brings the game back.
  ChooseCareer(0);
  Load();
  Run(kCountdown + 0.5f);
  ASSERT_TRUE(Press("Canvas/HUD/DrivingHud/Pause"));
  LoseFocus();
  ASSERT_TRUE(Press("Canvas/PausePanel/Card/Resume"));
  EXPECT_EQ(engine.GetTime().TimeScale(), 1.0f);
  EXPECT_TRUE(Shown("Canvas/HUD"));
}

// A full-screen ad takes the focus as a vendor's does on a phone: while it covers the game the
// level is held (no clock time, no driving, no pause panel to ask for another ad), and it goes
// on by itself when the ad closes; an ad still up when a result control reloads the level
// holds the new level from its first frame.
class GameplayAdCover : public GameplayFocus {
 protected:
  /// Puts a filled interstitial of the AdMob network on screen.
  void ShowAd() {
    AdNetworkSim& net = ads.Network(AdNetworkId::AdMob);
    net.SetFillForTests(true);
    const AdNetworkSim::LoadId id = net.StartLoad("test-unit", AdKind::Interstitial, {});
    net.CompleteLoadNow();
    ASSERT_TRUE(net.Show(id, {}));
    engine.Frame(kFrame);
  }
  void CloseAd() {
    ASSERT_TRUE(ads.Network(AdNetworkId::AdMob).CloseAd(AdClose::Finished));
    engine.Frame(kFrame);
    engine.Frame(kFrame);
  }
  bool Held() {
    return engine.GetTime().TimeScale() == 0.0f && !Gm().vehicleObj->ActiveSelf() &&
           !Shown("Canvas/HUD") && !Shown("Canvas/PausePanel");
  }
};

TEST_F(GameplayAdCover, AFullScreenAdHoldsTheLevelUntilItCloses) {
  ChooseCareer(0);
  Load();
  Run(kCountdown + 1.0f);
  const std::string clock = TextAt("Canvas/HUD/Timer/Text");
  Log::Capture log;
  ShowAd();
  EXPECT_TRUE(ads.Covering());
  EXPECT_FALSE(engine.GetInput().HasFocus()) << "the ad has the app's focus";
  EXPECT_TRUE(Held());
  EXPECT_TRUE(log.Contains("Gameplay held: a full-screen ad covers the game"));
  engine.RunFrames(31 * 60, kFrame);  // an ad that stays up 31 s
  EXPECT_TRUE(Held());
  EXPECT_EQ(TextAt("Canvas/HUD/Timer/Text"), clock) << "no clock time lost";
  CloseAd();
  EXPECT_TRUE(engine.GetInput().HasFocus());
  EXPECT_EQ(engine.GetTime().TimeScale(), 1.0f) << "it goes on by itself";
  EXPECT_TRUE(Shown("Canvas/HUD"));
  EXPECT_TRUE(Gm().vehicleObj->ActiveSelf());
  EXPECT_FALSE(Shown("Canvas/PausePanel"));
}

TEST_F(GameplayAdCover, AnAdUpAcrossARestartHoldsTheNewLevelFromItsFirstFrame) {
  ChooseCareer(0);
  Load();
  Run(kCountdown + 5.0f);
  ShowAd();
  Load();  // the result panel's restart, under the ad
  EXPECT_TRUE(Held());
  engine.RunFrames(26 * 60, kFrame);
  const std::string clock = TextAt("Canvas/HUD/Timer/Text");
  CloseAd();
  EXPECT_EQ(TextAt("Canvas/HUD/Timer/Text"), clock);
  EXPECT_FALSE(Shown("Canvas/HUD")) << "the countdown runs first, then the HUD";
  Run(kCountdown + 0.5f);
  EXPECT_TRUE(Shown("Canvas/HUD"));
  EXPECT_EQ(engine.GetTime().TimeScale(), 1.0f);
}

}  // namespace
}  // namespace sr::testing
