/*
 * Checks the main menu against the stored state: what it shows on entry, what daily prizes pay,
 * where each mode leads, which panels the handlers switch and which of them click. A test usually
 * fills the store first and then calls EnterMenu, which loads scene 1, builds the panels anew and
 * runs a frame. From there it calls handlers directly or invokes the shared prize event, and reads
 * the result from the panels, the store and the audio system. The prize event outlives the scene,
 * so the menu has to stop listening when it goes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "menus/main_menu.h"
#include "platform/daily_reward.h"
#include "tests/menus/menus_fixture.h"

namespace sr::testing {
namespace {

class MainMenuTest : public MenusFixture {
 protected:
  static constexpr int kMenuScene = 1;

  MainMenuTest() {
    // The audio system is installed before a scene is built, so the menu can already set the
    // listener volume when it starts.
    audio.Install(engine);
    engine.Scenes().Register(kMenuScene, "Menu", [this](Scene&) { BuildMenu(); });
  }

  // Runs at each load of scene 1 and points `menu` at the new component, so a pointer taken before
  // EnterMenu must not be used after it.
  void BuildMenu() {
    Object& canvas = Make("Canvas");
    menu = &Make("Menu", &canvas).AddComponent<MainMenu>();
    menu->privacypolicy = &Make("Privacy", &canvas);
    menu->dailyrewardp = &Make("DailyReward", &canvas, false);
    menu->mainPanel = &Make("MainPanel", &canvas);
    menu->vehicleSelectionPanel = &Make("VehiclePanel", &canvas, false);
    menu->Levelselection = &Make("LevelPanel", &canvas, false);
    menu->Loading = &Make("Loading", &canvas, false);
    menu->adspanel = &Make("AdsPanel", &canvas, false);
    menu->modePanel = &Make("ModePanel", &canvas, false);
    menu->settingsPanel = &Make("Settings", &canvas, false);
    menu->storePanel = &Make("Store", &canvas, false);
    menu->coinsText = &MakeText("Coins", menu->mainPanel);
    menu->coinsText1 = &MakeText("Coins", menu->vehicleSelectionPanel);
    menu->coinstext1 = &MakeText("Coins", menu->modePanel);
    menu->coinsMode = &MakeLockedButton("CoinsMode", menu->modePanel);
  }

  /// Builds the menu scene and runs its first frame (Start).
  void EnterMenu() {
    engine.Scenes().LoadSceneNow(kMenuScene);
    engine.Frame(kFrame);
  }

  AudioSystem audio{AudioSettings{AudioOutput::Null}};
  MainMenu* menu = nullptr;
};

TEST_F(MainMenuTest, FirstStartShowsThePrivacyNoticeNoCoinsALockedCoinsModeAndTurnsSoundOn) {
  // Time scale and volume are set to 0 beforehand, so the 1.0 expected for both below must come
  // from entering the menu.
  engine.GetTime().SetTimeScale(0.0f);  // as a paused level leaves it
  audio.SetListenerVolume(0.0f);
  EnterMenu();
  EXPECT_TRUE(menu->privacypolicy->ActiveSelf());
  EXPECT_EQ(menu->coinsText->GetText(), "0");
  EXPECT_EQ(menu->coins, 0);
  EXPECT_FALSE(menu->coinsMode->interactable);
  EXPECT_TRUE(LockOf(*menu->coinsMode).ActiveSelf());
  EXPECT_TRUE(store->HasKey(keys::kSound));
  EXPECT_EQ(Stored(keys::kSound), 1);
  EXPECT_EQ(Stored(keys::kSceneNo), 1);
  EXPECT_FLOAT_EQ(engine.GetTime().TimeScale(), 1.0f);
  EXPECT_FLOAT_EQ(audio.ListenerVolume(), 1.0f);

  menu->privacypolicyaccept();
  EXPECT_FALSE(menu->privacypolicy->ActiveSelf());
  EXPECT_EQ(Stored(keys::kPrivacyPolicy), 1);
  // The rebuilt scene makes the notice visible again, so it can be hidden here only because the
  // stored acceptance was read.
  EnterMenu();
  EXPECT_FALSE(menu->privacypolicy->ActiveSelf()) << "accepted once, never asked again";
}

TEST_F(MainMenuTest, StoredStateDecidesSoundCoinsAndTheCoinsModeButton) {
  // These values have to be stored before EnterMenu, as they are checked right after the menu's
  // first frame.
  store->SetInt(keys::kSound, 0);
  store->SetInt(keys::kCoins, 1234);
  store->SetInt(keys::kCoinsMode, 1);
  EnterMenu();
  EXPECT_FLOAT_EQ(audio.ListenerVolume(), 0.0f) << "\"Sound\" 0 starts the menu muted";
  EXPECT_EQ(Stored(keys::kSound), 0) << "an existing value is kept";
  EXPECT_EQ(menu->coinsText->GetText(), "1234");
  EXPECT_TRUE(menu->coinsMode->interactable);
  EXPECT_FALSE(LockOf(*menu->coinsMode).ActiveSelf());
}

TEST_F(MainMenuTest, EveryCoinTextFollowsTheStoredBalanceEachFrame) {
  EnterMenu();
  store->SetInt(keys::kCoins, 450);  // paid elsewhere: an achievement, a video
  // The balance was changed behind the menu's back, with no event, so it is the next frame that
  // brings `coins` and the three texts up to date.
  engine.Frame(kFrame);
  EXPECT_EQ(menu->coins, 450);
  EXPECT_EQ(menu->coinsText->GetText(), "450");
  EXPECT_EQ(menu->coinsText1->GetText(), "450");
  EXPECT_EQ(menu->coinstext1->GetText(), "450");
}

TEST_F(MainMenuTest, DailyPrizesPayTheirDay) {
  // What one day adds to an otherwise empty store. Day 2 gives vehicle 6 alone, day 6 gives
  // vehicles 0 to 9, and days 0 and 8 lie outside the week and pay nothing.
  struct Case {
    int day;
    int coinsAdded;
    std::vector<int> vehicles;
    bool coinsMode;
    int careerProgress;
  };
  const Case cases[] = {
      {1, 1000, {}, false, 0},
      {2, 0, {6}, false, 0},
      {3, 5000, {}, false, 0},
      {4, 0, {}, true, 0},
      {5, 20000, {}, false, 0},
      {6, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, false, 0},
      {7, 50000, {}, false, MainMenu::kDay7Levels},
      {0, 0, {}, false, 0},
      {8, 0, {}, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.day);
    store->DeleteAll();
    // Starting from 10 coins shows that a prize is added to the balance and does not replace it:
    // day 1 must end at 1010.
    store->SetInt(keys::kCoins, 10);
    EnterMenu();
    // No frame runs after the event, so the store, `coins` and the text must already be right when
    // Invoke returns.
    DailyReward::PrizeClaimed().Invoke(c.day);
    EXPECT_EQ(Stored(keys::kCoins), 10 + c.coinsAdded);
    EXPECT_EQ(menu->coins, 10 + c.coinsAdded);
    EXPECT_EQ(menu->coinsText->GetText(), std::to_string(10 + c.coinsAdded));
    for (int v = 0; v <= 9; ++v) {
      const bool won = std::find(c.vehicles.begin(), c.vehicles.end(), v) != c.vehicles.end();
      EXPECT_EQ(Stored(keys::Vehicle(v)), won ? 1 : 0) << "vehicle " << v;
    }
    EXPECT_EQ(Stored(keys::kCoinsMode), c.coinsMode ? 1 : 0);
    // Career progress is held under two keys, and the day 7 prize has to write the same value to
    // both.
    EXPECT_EQ(Stored(keys::ModeLevelsUnlocked(0)), c.careerProgress);
    EXPECT_EQ(Stored(keys::kLevelsUnlocked), c.careerProgress);
  }
}

// The prize can raise the progress but not pull it back: with 30 stored, 30 must remain.
TEST_F(MainMenuTest, DaySevenNeverLowersCareerProgress) {
  store->SetInt(keys::ModeLevelsUnlocked(0), 30);
  EnterMenu();
  DailyReward::PrizeClaimed().Invoke(7);
  EXPECT_EQ(Stored(keys::ModeLevelsUnlocked(0)), 30);
}

TEST_F(MainMenuTest, DayFourUnlocksTheCoinsModeButtonAtOnce) {
  EnterMenu();
  menu->Play();
  menu->mainPanel->SetActive(false);
  menu->modePanel->SetActive(true);
  // Makes sure the button was locked while its page was already open, so that the event, and not a
  // new showing of the page, is what unlocks it.
  ASSERT_FALSE(menu->coinsMode->interactable);
  DailyReward::PrizeClaimed().Invoke(4);
  EXPECT_TRUE(menu->coinsMode->interactable);
  EXPECT_FALSE(LockOf(*menu->coinsMode).ActiveSelf());
  EXPECT_EQ(Stored(keys::kCoinsMode), 1);
}

TEST_F(MainMenuTest, LeavingTheMenuStopsListeningForPrizes) {
  // The event is shared by the whole program, so the test compares with the count found at the
  // start and does not assume it to be zero.
  const int before = DailyReward::PrizeClaimed().ListenerCount();
  EnterMenu();
  EXPECT_EQ(DailyReward::PrizeClaimed().ListenerCount(), before + 1);
  engine.Scenes().LoadSceneNow(2);
  EXPECT_EQ(DailyReward::PrizeClaimed().ListenerCount(), before);
  // A listener left behind would pay the 1000 coins of day 1 or touch a destroyed menu; the
  // balance has to stay 0.
  DailyReward::PrizeClaimed().Invoke(1);
  EXPECT_EQ(Stored(keys::kCoins), 0);
}

TEST_F(MainMenuTest, SelectModeStoresTheModeAndGoesOn) {
  // Mode 0 goes on to the level page and loads nothing. Modes 1 and 2 start the gameplay scene at
  // once behind the loading and ads panels, and of the three only mode 2 sets the coins mode key.
  struct Case {
    int mode;
    bool levelPage;
    bool loads;
    int coinsMode;
    const char* logged;
  };
  const Case cases[] = {
      {0, true, false, 0, "0"},
      {1, false, true, 0, "1"},
      {2, false, true, 1, "1"},  // logs "CoinsMode", now 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    store->DeleteAll();
    EnterMenu();
    menu->modePanel->SetActive(true);
    // Created after EnterMenu, so that lines logged while the menu was starting cannot satisfy the
    // check.
    Log::Capture log;
    menu->SelectMode(c.mode);
    EXPECT_EQ(Stored(keys::kMode), c.mode);
    EXPECT_EQ(Stored(keys::kCoinsMode), c.coinsMode);
    EXPECT_FALSE(menu->modePanel->ActiveSelf());
    EXPECT_EQ(menu->Levelselection->ActiveSelf(), c.levelPage);
    EXPECT_EQ(menu->Loading->ActiveSelf(), c.loads);
    EXPECT_EQ(menu->adspanel->ActiveSelf(), c.loads);
    EXPECT_EQ(GameplayLoading(), c.loads);
    EXPECT_TRUE(log.Contains(LogLevel::Info, c.logged));
    // Two frames are enough for a started load to finish; mode 0 must still be in scene 1 after
    // them.
    engine.RunFrames(2);
    EXPECT_EQ(ActiveScene().BuildIndex(), c.loads ? 2 : 1);
  }
}

TEST_F(MainMenuTest, PageHandlersSwitchPanels) {
  struct Case {
    const char* name;
    std::function<void(MainMenu&)> handler;
    std::vector<const char*> shown;
    std::vector<const char*> hidden;
  };
  // Pointers to member functions fit std::function<void(MainMenu&)> directly, so the handlers need
  // no lambdas.
  const Case cases[] = {
      {"Play", &MainMenu::Play, {"VehiclePanel"}, {"MainPanel"}},
      {"OpenBikesPanel", &MainMenu::OpenBikesPanel, {"VehiclePanel"}, {"ModePanel"}},
      {"BackFromMenu", &MainMenu::BackFromMenu, {"VehiclePanel"}, {"ModePanel"}},
      {"BackFromMode", &MainMenu::BackFromMode, {"MainPanel"}, {"ModePanel"}},
      {"OpenStore", &MainMenu::OpenStore, {"Store"}, {}},
      {"OpenSettings", &MainMenu::OpenSettings, {"Settings"}, {}},
      {"dailyreward", &MainMenu::dailyreward, {"DailyReward"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EnterMenu();
    // Puts the menu into the state of an open mode page, so that a panel expected to be hidden was
    // visible before. Play is the exception, being pressed on the main page, which is therefore
    // shown again for it.
    menu->mainPanel->SetActive(false);
    menu->modePanel->SetActive(true);
    if (std::string_view(c.name) == "Play") menu->mainPanel->SetActive(true);
    c.handler(*menu);
    for (const char* name : c.shown)
      EXPECT_TRUE(ActiveScene().Find(std::string("Canvas/") + name)->ActiveSelf()) << name;
    for (const char* name : c.hidden)
      EXPECT_FALSE(ActiveScene().Find(std::string("Canvas/") + name)->ActiveSelf()) << name;
  }
  EnterMenu();
  menu->OpenSettings();
  menu->CloseSettings();
  EXPECT_FALSE(menu->settingsPanel->ActiveSelf());
  // EXIT leaves a request for the engine, which the test can read without the program ending.
  menu->EXIT();
  EXPECT_TRUE(engine.QuitRequested());
}

TEST_F(MainMenuTest, EveryHandlerClicksOnceExceptTheDailyRewardButton) {
  struct Case {
    const char* name;
    std::function<void(MainMenu&)> handler;
    int clicks;
  };
  const Case cases[] = {
      {"Play", &MainMenu::Play, 1},
      {"OpenBikesPanel", &MainMenu::OpenBikesPanel, 1},
      {"BackFromMenu", &MainMenu::BackFromMenu, 1},
      {"BackFromMode", &MainMenu::BackFromMode, 1},
      {"OpenStore", &MainMenu::OpenStore, 1},
      {"OpenSettings", &MainMenu::OpenSettings, 1},
      {"CloseSettings", &MainMenu::CloseSettings, 1},
      {"RateUs", &MainMenu::RateUs, 1},
      {"MoreGame", &MainMenu::MoreGame, 1},
      {"privacypolicybtn", &MainMenu::privacypolicybtn, 1},
      {"privacypolicyaccept", &MainMenu::privacypolicyaccept, 1},
      {"SelectMode", [](MainMenu& m) { m.SelectMode(0); }, 1},
      {"EXIT", &MainMenu::EXIT, 1},
      {"dailyreward", &MainMenu::dailyreward, 0},
  };
  // The menu is entered once for all handlers, which works because no frame runs in the loop:
  // scene loads and the quit that some of them ask for are not carried out in between.
  EnterMenu();
  for (const Case& c : cases) {
    // Voices of earlier clicks may still be busy, so a click is counted as the difference around
    // the call.
    const int before = audio.BusyVoices();
    c.handler(*menu);
    EXPECT_EQ(audio.BusyVoices() - before, c.clicks) << c.name;
  }
}

}  // namespace
}  // namespace sr::testing
