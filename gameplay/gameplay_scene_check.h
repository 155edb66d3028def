#pragma once
// What a gameplay scene must give its level manager, and a check of it for scene builders
// and their tests. A builder makes the objects below (levels, vehicles and panels inactive),
// fills in the GameManager fields inside the scene's build step, and can then call Check():
//
//   levels[0..26], playerpos[0..26], playerroat[0..26]  level roots, start points, headings
//   leveltime[0..24], levelsreward[0..24]               career time limits and rewards
//   environment[0..1]                                   shared surroundings of career levels
//   vehicles[every "CurrentVehicle" value]              player vehicles; child 0 of each is
//                                                       its explosion effect (inactive)
//   pausePanel, gameplayPanel (the HUD), missionFailPanel, missionCompletePanel, Rateuspanel,
//   adscaller (with its ad placement), button (the complete panel's controls, inactive)
//   coinsText, checkspoint, countText (+ a UiAnimation on its object), rewardtex,
//   coinscollectreward, totallevelsreward, levelfailcoin, levelfailtotalcoin  texts
//   vehiclesdemagebarfilling                            HUD damage bar image
//   timerobj                                            carries TimerCountDown (timerText,
//                                                       wintimertext)
//   maincam, movecamer (with camerroate, inactive)      cameras; another inactive orbit
//                                                       camera is handed over by camactive
//   lightsMatRed, lightsMatGreen                        start-light materials
//   coinsSource                                         coin sound (a looping clip)
//   totalcheckpoint, levelreward (levels 25 and 26), numOfiteration, rate, ss  numbers
// Optional, used by other parts of level play: followcheckpoint, trackInfo, totalLaps,
// aiVehicles, lapTextAnim.

#include <string>
#include <vector>

namespace sr {

class GameManager;

class GameplaySceneCheck {
 public:
  /// Names every missing or short scene reference of `gm` (for example "levels has 3 of 27
  /// entries", "missionCompletePanel is not set"); empty when the scene is complete.
  /// `careerLevels` and `vehicleCount` are how many career levels and vehicles the scene's
  /// saved choices can pick.
  static std::vector<std::string> Missing(const GameManager& gm, int careerLevels = 25,
                                          int vehicleCount = 1);
  /// Missing() with an error line per entry, "GameManager: <entry>"; true when complete.
  static bool Check(const GameManager& gm, int careerLevels = 25, int vehicleCount = 1);
};

}  // namespace sr
