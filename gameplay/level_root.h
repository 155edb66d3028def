#pragma once
// On the root object of each level ("Level<N>"): what the level manager holds once for the
// whole gameplay scene but that differs from level to level. When the level manager
// activates the level, this writes the level's checkpoint total, its AI drivers (switched on
// at the start signal), its lap count and, for the count-up levels, their reward into the
// level manager; while the level runs it keeps the checkpoint pointer's target on the next
// checkpoint (then the finish line).
//
// The root of a level whose file is missing or damaged is marked `damaged` and holds nothing
// to play. When the level manager activates it anyway (the result panel's next, or stored
// choices pointing at it), it moves the game on, as the level page does: to the next career
// level that can be played and is open (the damaged one counting as passed), else back to
// the menu, with one line saying so. Saved progress and coins are left as they are.

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"

namespace sr {

class GameManager;
class PositionManager;
class TrackInfo;

class LevelRoot : public Behaviour {
 public:
  /// Level index, 0..26.
  int level = 0;
  /// The level's file ("level_07.json"), for the lines about it.
  std::string file;
  /// Checkpoints that complete the level (the chain, plus one for a finish line).
  int totalcheckpoint = 0;
  /// Laps of a race (0: not a race).
  int laps = 0;
  /// Whether the level sets the level manager's `levelreward` itself (the count-up levels,
  /// whose reward the level manager keeps from the scene), and the reward.
  bool setsReward = false;
  int reward = 0;
  /// Seconds of the level: the career time limit, or how long an autopilot run of a count-up
  /// level may take.
  float timeLimit = 0.0f;
  /// The checkpoint chain in driving order, and the finish line (or null).
  std::vector<Object*> checkpoints;
  Object* finish = nullptr;
  /// The level's other vehicles (enemies, opponents): scene roots of their own, active while
  /// the level is (a wreck may be gone).
  std::vector<ObjectRef> vehicles;
  /// Drivers of the level's other vehicles, off until the start signal.
  std::vector<Component*> aiDrivers;
  /// Parent of the race's lap checkpoints, in driving order, its track description and the
  /// rank computer (all null: not a race). The player's vehicle joins the ranking when the
  /// level is activated (it gets a lap tracker if it has none).
  Object* lapCheckpoints = nullptr;
  TrackInfo* trackInfo = nullptr;
  PositionManager* positions = nullptr;
  /// The level's file is missing or damaged: never played (see above).
  bool damaged = false;

  /// Hands the level's values to the level manager and brings the level's vehicles; a
  /// damaged level moves the game on.
  void OnEnable() override;
  /// The level's vehicles go with it.
  void OnDisable() override;
  /// Points the checkpoint pointer at the next checkpoint.
  void Update() override;

 private:
  void MoveOn(const GameManager& gm);
  int pointed_ = -1;
};

}  // namespace sr
