#pragma once
// A lighter opponent controller: the body bounce, and lap counting on the level's checkpoint
// chain that parks the vehicle (physics component switched off, drag raised) after the race's
// last lap. It steers nothing; whatever drives the vehicle keeps driving it.

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/routine.h"

namespace sr {

class Object;

class AICarController : public Behaviour {
 public:
  /// The checkpoint to pass next (at start: the track's first).
  Object* nextLapTrigger = nullptr;
  /// Checkpoints passed in the current lap; -1 until the start line is passed.
  int checkPointCounter = -1;
  /// Checkpoints in one lap (at start).
  int totalCheckPoints = 0;
  /// Laps completed.
  int currentLap = 0;
  /// The visual body scaled by the bounce: the first child (at start).
  Object* body = nullptr;
  /// Step of the body bounce.
  WaitSeconds wait{0.04f};
  /// Tag of lap checkpoint volumes.
  std::string LapCheckPoint = "LapCheckPoint";

  void Start() override;
  void OnTriggerEnter(Collider& other) override;
};

}  // namespace sr
