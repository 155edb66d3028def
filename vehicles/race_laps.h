#pragma once
// Lap counting of the AI drivers' controllers: the level's checkpoint chain, one passed
// checkpoint, and parking the vehicle after its last lap (the physics component switched off
// and the body's drag raised so it rolls to a stop).

namespace sr {

class Object;
class VehiclePhysics;

class RaceLaps {
 public:
  /// Linear drag (1/s) a parked vehicle rolls to a stop with.
  static constexpr float kParkedDrag = 2.0f;

  /// The level's lap checkpoints (the level manager's trackInfo.checkPoints), or null with an
  /// error line naming `who` when the level has none.
  static Object* CheckPoints(const Object& who);
  /// The checkpoint after `checkpoint` in the chain (its LapTriggerScript), or null.
  static Object* Next(const Object& checkpoint);
  /// Counts the expected checkpoint `checkpoint`: the counter goes up, the expectation moves
  /// on, and a full count closes a lap. True when that lap was the race's last.
  static bool Pass(const Object& checkpoint, Object*& nextLapTrigger, int& checkPointCounter,
                   int totalCheckPoints, int& currentLap);
  /// Ends the vehicle's race: no more drive, and it rolls to a stop.
  static void Park(VehiclePhysics* vehicle);
};

}  // namespace sr
