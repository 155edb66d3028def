#pragma once
// The pieces of the gameplay scene's builder (scenes/gameplay/gameplay_scene.cpp), one builder per
// part, and what they share while the scene is being built. Only the gameplay scene's files use
// this.
//
// Object paths (scenarios press and read these):
//   GameManager                     the level manager (GameManager, GameplayLevelLink,
//                                   GameplayFocusPause, GameplayAutopilotSwitch: F8)
//   Sun
//   Levels/Level0..Level26          level roots, inactive until chosen ("Start", "Track",
//                                   "Checkpoints", "Objects", ... of the level builder)
//   Environment0, Environment1      surroundings shared by career levels
//   Vehicle0..Vehicle9              player vehicles, scene roots, inactive until chosen; child 0
//                                   "Explosion"
//   Level<N>Opponent<k>, Level<N>Enemy<k>   the levels' cars, roots, active with their level
//   Main Camera                     the camera that follows the player: VehicleCamera (view,
//                                   driving controls), the keyboard pedals, the gamepad, and
//                                   the BikeCamera moneyadd turns (`rcc`), the kit's
//                                   CarCamera; CheckpointPointer rides before it
//   VictoryCamera, OrbitCamera      orbit cameras of the victory and explosion views
//   StartLights                     the start gantry with the red and green lamps
//   Timer, CoinSound, Music, SoundKit, Skidmarks, AdsCaller (GameEnd placement)
//   Canvas/HUD                      in-play HUD: Coins/Text, Timer/Text, Checkpoints/Text,
//                                   Damage (fill "Damage/Fill"), RingBonus, BigRingBonus,
//                                   Praise0..3, and DrivingHud: Accelerator, Brake, HandBrake,
//                                   Nitro (Count), TouchSteering/SteerLeft|SteerRight,
//                                   SteeringWheel, Speedometer/Speed, Pause, CameraSwitch,
//                                   Righting, ControlMode; BackToCheckpoint (BackToCheckpoint
//                                   on the HUD: the button and Backspace)
//   Canvas/FadeRed                  the red flash of the spike traps
//   Canvas/RespawnFade              the dark fade of a car put back on the track
//   Canvas/Count                    the 3-2-1-Go countdown
//   Canvas/Objective                the objective banner: Mode1, Career, CoinsMode texts
//   Canvas/PausePanel               Card/Level, Card/Resume, Card/Restart, Card/Home (the
//                                   Pause placement)
//   Canvas/MissionComplete          Card/Reward/Value, Card/Collected/Value, Card/Time/Value,
//                                   Card/Total/Value, Card/Buttons/Home|Restart|Next
//   Canvas/MissionFail              Card/Collected/Value, Card/Total/Value, Card/Buttons/Home|
//                                   Restart, Card/FreeCoins
//   Canvas/RateUs                   Card/Rate, Card/Later, Card/No

#include <string>
#include <vector>

#include "content/vehicle_catalog.h"
#include "engine/physics/physics_layers.h"

namespace sr {

class CarCamera;
class GameManager;
class GameplayChaseOverride;
class Object;
class Scene;
class Text;
class UiAnimation;
class VehicleCamera;

/// What the part builders share: the level manager and the objects made so far.
struct GameplaySceneParts {
  Scene& scene;
  GameManager& gm;
  const std::vector<VehicleSpec>& vehicleSpecs;

  /// Layer of the player vehicles: neither the chase camera's line of sight nor its own probes
  /// stop on them.
  int vehicleLayer = 8;
  /// Layer of what only the chase view draws (the checkpoint pointer), not the orbit views.
  int chaseOnlyLayer = 9;
  /// What blocks the chase camera's view of the vehicle: level geometry.
  LayerMask lineOfSightMask = 0;

  // World and cameras.
  /// The main camera's object, which follows the player (moneyadd's `rcc`).
  Object* cameraRig = nullptr;
  /// The checkpoint pointer ahead of the chase view.
  Object* pointer = nullptr;
  VehicleCamera* chaseCamera = nullptr;
  /// Hands the main camera's view to its bike camera when moneyadd retargets it.
  GameplayChaseOverride* chaseOverride = nullptr;
  /// The car-controller kit's camera on the main camera (third person in the victory view).
  CarCamera* carCamera = nullptr;
  Object* startLights = nullptr;

  // UI.
  /// Seconds the objective banner stays up: the countdown's length, so the level clock (the
  /// banner's `controls`) starts with the start signal.
  float objectiveSeconds = 4.5f;
  Object* canvas = nullptr;
  Object* hud = nullptr;
  Text* coinsText = nullptr;
  Text* timerText = nullptr;
  Text* winTimerText = nullptr;
  /// Level names by level index (from the level files), shown on the pause panel.
  std::vector<std::string> levelNames{};
  /// The pause panel's level line, and the label of the complete panel's clock.
  Text* pauseLevelText = nullptr;
  Text* clockLabel = nullptr;
  /// The red screen fade of the spike traps ("Fade").
  UiAnimation* fadeRed = nullptr;
  /// The dark fade behind which the player's car is put back on the track.
  UiAnimation* respawnFade = nullptr;
  /// Pickup pop-ups on the HUD: "+50", "+100" and the four praise lines of a big ring.
  Object* ringPopUp = nullptr;
  Object* bigRingPopUp = nullptr;
  std::vector<Object*> praise{};
};

// Each builder adds its part and fills in the level manager's fields that belong to it.

/// Sun, the shared environments and the 27 level roots with their numbers (needs the HUD's
/// red fade).
void BuildGameplayLevels(GameplaySceneParts& parts);
/// The ten player vehicles, inactive, with their explosion effects and pickup handlers (needs
/// the chase camera and the HUD).
void BuildGameplayVehicles(GameplaySceneParts& parts);
/// The main camera that follows the player, the orbit cameras, the checkpoint pointer and the
/// start gantry.
void BuildGameplayCameras(GameplaySceneParts& parts);
/// The canvas, the HUD with the driving controls, the countdown, the objective banner and the
/// red fade (needs the chase camera and the level clock).
void BuildGameplayHud(GameplaySceneParts& parts);
/// The pause, complete, fail and rate panels.
void BuildGameplayPanels(GameplaySceneParts& parts);
/// With the developer setting: the frame-rate overlay and the panel switcher (needs the
/// panels).
void BuildGameplayDeveloperTools(GameplaySceneParts& parts);

}  // namespace sr
