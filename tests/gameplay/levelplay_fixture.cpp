/*
 * Builds the gameplay scene the level-play tests run in and registers it beside a start-up scene
 * and a menu. The builder creates the objects, keeps pointers to them in the LevelPlayScene it is
 * handed, then copies those pointers and the option numbers into the level manager's fields. The
 * registered callback captures the test object, so a change to `options` counts from the next
 * load, and each load of the gameplay scene overwrites `s`. Services are provided before the first
 * load, and the destructor leaves the gameplay scene while they still exist.
 */
#include "tests/gameplay/levelplay_fixture.h"

#include <fmt/format.h>

#include "cameras/camactive.h"
#include "cameras/camerroate.h"
#include "cameras/follow.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/clip_synth.h"
#include "engine/core/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_animation.h"
#include "gameplay/game_manager.h"
#include "gameplay/scene_switch.h"
#include "gameplay/timer_count_down.h"

namespace sr {

namespace {

// Hidden from the start, so a later ActiveSelf() of true shows that the code under test switched
// the object on.
Object& Inactive(Scene& scene, std::string name, Object* parent = nullptr) {
  Object& o = scene.CreateObject(std::move(name), parent);
  o.SetActive(false);
  return o;
}

Text* AddText(Scene& scene, const char* name, Object* parent) {
  return &scene.CreateObject(name, parent).AddComponent<Text>();
}

}  // namespace

void BuildLevelPlayScene(Scene& scene, const LevelPlayOptions& o, LevelPlayScene& out) {
  // Clears the lists of an earlier load first; the push_back calls below would otherwise append to
  // them.
  out = {};
  // The level manager comes first, so its set-up runs before every other creation callback.
  GameManager& gm = scene.CreateObject("GameManager").AddComponent<GameManager>();
  out.gm = &gm;

  // The career levels come first, then the mode-1 level, and the coins-mode level has the highest
  // index, hence the + 1.
  constexpr int kLevels = GameManager::kCoinsModeLevel + 1;
  Object& levelRoot = scene.CreateObject("Levels");
  // Each level gets numbers that can be told apart. With the default options level 4 starts at (4,
  // 0.5, 40) with a heading of 40 degrees, a limit of 124 s and a reward of 104.
  for (int i = 0; i < kLevels; ++i) {
    out.levels.push_back(&Inactive(scene, fmt::format("Level{}", i), &levelRoot));
    Object& start = scene.CreateObject("Start", out.levels.back());
    start.GetTransform().SetPosition({float(i), 0.5f, 10.0f * float(i)});
    out.startPoints.push_back(&start);
    gm.playerroat.push_back(float(i) * 10.0f);
    // leveltime and levelsreward end with the career levels, so they are shorter than the list of
    // level roots.
    if (i < GameManager::kCareerLevels) {
      gm.leveltime.push_back(o.careerTime + float(i));
      gm.levelsreward.push_back(o.careerReward + i);
    }
  }
  // These are copies: a test that shortens gm.levels leaves out.levels whole.
  gm.levels = out.levels;
  gm.playerpos = out.startPoints;
  out.environment = {&Inactive(scene, "Environment0"), &Inactive(scene, "Environment1")};
  gm.environment = out.environment;

  for (int i = 0; i < 2; ++i) {
    Object& car = Inactive(scene, fmt::format("Vehicle{}", i));
    car.SetTag("Player");
    car.AddComponent<Rigidbody>();
    // The explosion has to stay the vehicle's first child, because the blast test looks for it at
    // the front of the child list.
    Inactive(scene, "Explosion", &car);
    out.vehicles.push_back(&car);
  }
  gm.vehicles = out.vehicles;

  // The AI car's engine sound stands in for its driver: any component in the list is
  // switched on at the start signal.
  Object& ai = scene.CreateObject("AiCar");
  AudioSource& aiSound = ai.AddComponent<AudioSource>();
  aiSound.SetEnabled(false);
  out.aiDriver = &aiSound;
  gm.aiVehicles = {&aiSound};

  Object& canvas = scene.CreateObject("Canvas");
  out.hud = &Inactive(scene, "HUD", &canvas);
  out.coinsText = AddText(scene, "Coins", out.hud);
  out.checkspoint = AddText(scene, "Checkpoints", out.hud);
  out.timerText = AddText(scene, "Timer", out.hud);
  out.damageBar = &scene.CreateObject("DamageBar", out.hud).AddComponent<Image>();
  out.damageBar->fillMethod = FillMethod::Horizontal;
  out.damageBar->SetFillAmount(0.25f);  // set-up fills it

  Object& count = scene.CreateObject("Count", &canvas);
  out.countText = &count.AddComponent<Text>();
  UiAnimation& pop = count.AddComponent<UiAnimation>();
  UiClip clip;
  clip.name = "Pop";
  clip.animateScale = true;
  clip.scaleFrom = 2.0f;
  pop.clips.push_back(clip);

  out.pausePanel = &Inactive(scene, "PausePanel", &canvas);
  out.completePanel = &Inactive(scene, "MissionComplete", &canvas);
  out.rewardtex = AddText(scene, "Reward", out.completePanel);
  out.coinscollectreward = AddText(scene, "Collected", out.completePanel);
  out.totallevelsreward = AddText(scene, "Total", out.completePanel);
  out.wintimertext = AddText(scene, "Time", out.completePanel);
  // The controls start hidden; the results tests take all of them being active as the sign that
  // the complete panel's count-up has ended.
  for (const char* name : {"Next", "Restart", "Home"})
    out.completeButtons.push_back(&Inactive(scene, name, out.completePanel));
  out.failPanel = &Inactive(scene, "MissionFail", &canvas);
  out.levelfailcoin = AddText(scene, "Collected", out.failPanel);
  out.levelfailtotalcoin = AddText(scene, "Total", out.failPanel);
  out.ratePanel = &Inactive(scene, "RateUs", &canvas);
  out.adscaller = &Inactive(scene, "AdsCaller");

  Object& coins = scene.CreateObject("CoinSound");
  out.coinsSource = &coins.AddComponent<AudioSource>();
  out.coinsSource->clip = ClipSynth().Coin();
  out.coinsSource->loop = true;

  Object& timer = scene.CreateObject("Timer");
  out.timer = &timer.AddComponent<TimerCountDown>();
  out.timer->timerText = out.timerText;
  out.timer->wintimertext = out.wintimertext;

  out.cameraRig = &scene.CreateObject("CameraRig");
  out.cameraRig->GetTransform().SetPosition({0.0f, 2.0f, -6.0f});
  // The rig stands at height 2 and the camera 1 above it, so its world height is 3. The victory
  // test checks that this height survives when the camera loses its parent.
  out.maincam = &scene.CreateObject("MainCamera", out.cameraRig);
  out.maincam->SetTag("MainCamera");
  out.maincam->GetTransform().SetLocalPosition({0.0f, 1.0f, 0.0f});
  out.movecamer = &Inactive(scene, "VictoryCamera");
  out.movecamer->GetTransform().SetPosition({0.0f, 3.0f, -8.0f});
  out.movecamer->AddComponent<camerroate>();
  out.newcam = &Inactive(scene, "OrbitCamera");
  out.newcam->GetTransform().SetPosition({0.0f, 3.0f, -8.0f});
  out.newcam->AddComponent<camerroate>();
  // camactive sits on an object of its own, which is active while the orbit camera is not.
  // gm.newcam is not set in the block below; the blast test expects it to arrive from here.
  scene.CreateObject("OrbitCameraHandOver").AddComponent<camactive>().cam = out.newcam;
  out.followcheckpoint = &scene.CreateObject("NextCheckpoint");
  out.followcheckpoint->GetTransform().SetPosition({10.0f, 0.0f, 10.0f});
  out.pointer = &scene.CreateObject("CheckpointPointer", out.hud);
  out.pointer->AddComponent<follow>();

  gm.pausePanel = out.pausePanel;
  gm.gameplayPanel = out.hud;
  gm.missionFailPanel = out.failPanel;
  gm.missionCompletePanel = out.completePanel;
  gm.adscaller = out.adscaller;
  gm.coinsText = out.coinsText;
  gm.checkspoint = out.checkspoint;
  gm.totalcheckpoint = o.totalcheckpoint;
  gm.vehiclesdemagebarfilling = out.damageBar;
  gm.timerobj = &timer;
  gm.maincam = out.maincam;
  gm.movecamer = out.movecamer;
  gm.followcheckpoint = out.followcheckpoint;
  gm.lightsMatRed = Material::Create("LightsRed");
  gm.lightsMatGreen = Material::Create("LightsGreen");
  gm.countText = out.countText;
  gm.rewardtex = out.rewardtex;
  gm.coinscollectreward = out.coinscollectreward;
  gm.totallevelsreward = out.totallevelsreward;
  gm.levelfailcoin = out.levelfailcoin;
  gm.levelfailtotalcoin = out.levelfailtotalcoin;
  gm.numOfiteration = o.numOfiteration;
  gm.rate = o.rate;
  gm.coinsSource = out.coinsSource;
  gm.button = out.completeButtons;
  gm.Rateuspanel = out.ratePanel;
  gm.levelreward = o.singleLevelReward;
  // The screenshot test expects the file name to be built from this: levelplay.png.
  gm.ss = "levelplay";
  gm.lightsOnStart = o.lightsOnStart;
}

LevelPlayTest::LevelPlayTest() {
  // A static switch that outlives the test object, so the destructor turns it back on.
  Log::SetEcho(false);
  engine.Provide<KvStore>(store.get());
  engine.Provide<UrlOpener>(&opener);
  audio.Install(engine);
  ads.Install(engine);
  engine.Scenes().Register(0, "Startup", [](Scene& scene) {
    scene.CreateObject("SceneSwitch").AddComponent<SceneSwitch>().time = 2;
  });
  engine.Scenes().Register(1, "Menu", [](Scene& scene) { scene.CreateObject("MainMenu"); });
  engine.Scenes().Register(kGameplay, "Gameplay",
                           [this](Scene& scene) { BuildLevelPlayScene(scene, options, s); });
}

// Members are destroyed in reverse order of declaration, so opener, ads and audio go before the
// engine. A gameplay scene still loaded at that point would be torn down without them; in the
// destructor's body every member is still alive.
LevelPlayTest::~LevelPlayTest() {
  // Leave the scene while the services are still there (its teardown reaches the store).
  engine.Scenes().LoadSceneNow(1);
  Log::SetEcho(true);
}

void LevelPlayTest::LoadLevel() {
  engine.Scenes().LoadSceneNow(kGameplay);
}

}  // namespace sr
