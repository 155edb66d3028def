#pragma once
// Points the gameplay scene at the level and vehicle the level manager chose. The scene holds
// every level and vehicle, so the parts that serve only the chosen pair are set here, right
// after the level manager's set-up (this component follows GameManager on its object): the
// chase camera follows the chosen vehicle and starts behind it, the start gantry stands
// ahead of it, the checkpoint pointer shows only in a level with something to point at, and
// the HUD clock shows the level's time before it starts, and the panels name the level. (The
// level's own numbers reach the level manager from its LevelRoot.) It also checks that the
// scene gave the level manager everything it reads, with an error line per missing entry.

#include <string>
#include <vector>

#include "engine/core/behaviour.h"

namespace sr {

class CarCamera;
class GameManager;
class GameplayChaseOverride;
class Object;
class Text;
class VehicleCamera;

class GameplayLevelLink : public Behaviour {
 public:
  /// Follows the chosen vehicle (scene).
  VehicleCamera* chaseCamera = nullptr;
  /// Its bike camera rests on the chosen vehicle until moneyadd retargets it (scene).
  GameplayChaseOverride* chaseOverride = nullptr;
  /// The car-controller kit's camera, pointed at the chosen vehicle (scene; may be null).
  CarCamera* carCamera = nullptr;
  /// The start gantry, placed `lightsAhead` metres ahead of the start point (scene; may be
  /// null).
  Object* startLights = nullptr;
  float lightsAhead = 24.0f;
  /// The checkpoint pointer, hidden in a level without checkpoints or finish line (scene;
  /// may be null).
  Object* pointer = nullptr;
  /// Level names by level index, and the pause panel's line that shows the chosen one
  /// ("LEVEL 4 - name" in the career) (scene; may be null).
  std::vector<std::string> levelNames;
  Text* levelText = nullptr;
  /// Label of the result panel's clock: "Time left" where the clock counts down, else "Time".
  Text* clockLabel = nullptr;

  /// Runs after the level manager's set-up (same object, later component).
  void OnCreate() override;

  /// Puts `camera`'s object where its chase view of `vehicle` starts, so the first frame
  /// already looks along the start heading.
  static void PlaceBehind(VehicleCamera& camera, const Object& vehicle);
};

}  // namespace sr
