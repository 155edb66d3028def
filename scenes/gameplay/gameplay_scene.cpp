// Scene 2: gameplay. Every level root and every player vehicle at once, all inactive until the
// level manager activates the chosen pair; the chase camera with the driving controls, the
// orbit cameras, the start gantry, the HUD, the objective banner and countdown, the pause,
// result and rate panels, the game-end ad placement, music and the shared sounds. Object
// paths are listed in scenes/gameplay/scene_parts.h.

#include "ads/ad_loading_panel.h"
#include "ads/ads_caller_qx.h"
#include "ads/placement_keeper.h"
#include "cameras/gameplay_level_link.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/clip_synth.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/render/mesh_renderer.h"
#include "gameplay/focus_pause.h"
#include "gameplay/game_manager.h"
#include "gameplay/timer_count_down.h"
#include "menus/music_player.h"
#include "platform/app_paths.h"
#include "platform/bike_kit.h"
#include "platform/developer_options.h"
#include "platform/sound_kit.h"
#include "scenes/game_scenes.h"
#include "scenes/gameplay/scene_parts.h"
#include "vehicles/autopilot_switch.h"
#include "vehicles/skidmarks1.h"

namespace sr {
namespace {

// Count-up of the result panels: 20 steps of 0.05 s, so the complete panel's controls (and the
// banked reward) come one second after the panel.
constexpr int kCountUpSteps = 20;
constexpr float kCountUpRate = 0.05f;

// What lives beside the level: shared sounds, music, skid marks, the clock and the game-end
// placement that the result controls activate before leaving.
void BuildServices(GameplaySceneParts& p) {
  Scene& scene = p.scene;
  GameManager& gm = p.gm;
  scene.CreateObject("SoundKit").AddComponent<SoundKit>();
  scene.CreateObject("Music").AddComponent<MusicPlayer>();

  Object& marks = scene.CreateObject(kSkidMarkManagerName);
  marks.AddComponent<MeshRenderer>();
  marks.AddComponent<Skidmarks1>();

  AudioSource& coins = scene.CreateObject("CoinSound").AddComponent<AudioSource>();
  coins.clip = ClipSynth().Coin();
  coins.loop = true;
  gm.coinsSource = &coins;

  // Started by the objective banner as it closes, with the start signal.
  Object& timer = scene.CreateObject("Timer");
  timer.AddComponent<TimerCountDown>();
  timer.SetActive(false);
  gm.timerobj = &timer;

  // A root, so it can outlive the scene it leaves (PlacementKeeper).
  Object& ads = scene.CreateObject("AdsCaller");
  ads.AddComponent<PlacementKeeper>();
  AdsCaller_QX& placement = ads.AddComponent<AdsCaller_QX>();
  placement.adLocation = AdLocation::GameEnd;
  placement.AdLoadingPannel = [](Scene& s) { return BuildAdLoadingPanel(s); };
  ads.SetActive(false);
  gm.adscaller = &ads;
}

}  // namespace

void BuildGameplayScene(Scene& scene) {
  Engine& engine = scene.GetEngine();
  const AppPaths* paths = engine.Service<AppPaths>();
  if (!paths) Log::Error("Gameplay scene: no AppPaths service; using the built-in vehicles");
  const std::vector<VehicleSpec> specs =
      paths ? VehicleCatalog::Load(paths->Asset(VehicleCatalog::kFile)) : VehicleCatalog::BuiltIn();

  // The level manager comes first, so its set-up runs before every other creation callback;
  // the level link on the same object runs right after it.
  Object& manager = scene.CreateObject("GameManager");
  GameManager& gm = manager.AddComponent<GameManager>();
  GameplayLevelLink& link = manager.AddComponent<GameplayLevelLink>();
  manager.AddComponent<GameplayFocusPause>().gameManager = &gm;
  GameplayAutopilotSwitch& autopilot = manager.AddComponent<GameplayAutopilotSwitch>();

  GameplaySceneParts parts{scene, gm, specs};
  parts.lineOfSightMask = kDefaultRaycastLayers & ~LayerBit(parts.vehicleLayer);
  BuildServices(parts);
  BuildGameplayCameras(parts);
  BuildGameplayHud(parts);
  BuildGameplayLevels(parts);
  BuildGameplayVehicles(parts);
  BuildGameplayPanels(parts);
  if (DeveloperOptions::Of(engine)) BuildGameplayDeveloperTools(parts);

  TimerCountDown& timer = *gm.timerobj->GetComponent<TimerCountDown>();
  timer.timerText = parts.timerText;
  timer.wintimertext = parts.winTimerText;

  gm.numOfiteration = kCountUpSteps;
  gm.rate = kCountUpRate;
  gm.ss = "Skyramp";

  autopilot.startWhenActive = parts.hud;
  link.chaseCamera = parts.chaseCamera;
  link.chaseOverride = parts.chaseOverride;
  link.carCamera = parts.carCamera;
  link.startLights = parts.startLights;
  link.pointer = parts.pointer;
  link.levelNames = parts.levelNames;
  link.levelText = parts.pauseLevelText;
  link.clockLabel = parts.clockLabel;
}

}  // namespace sr
