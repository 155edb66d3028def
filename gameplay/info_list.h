#pragma once
// The lap tracker on every racing vehicle: counts the lap checkpoints it passes and its laps,
// measures the way to the next expected checkpoint every frame for the rank computer, and
// carries the floating rank text above the vehicle. The text is hidden for the first 5 s and
// again once the vehicle has driven the race's laps.

#include <string>

#include "engine/core/behaviour.h"

namespace sr {

class Object;
class TextMesh;
class Transform;

class InfoList : public Behaviour {
 public:
  /// Seconds the rank text stays hidden after the tracker starts.
  static constexpr float kTextDelay = 5.0f;

  /// Lap checkpoints on the track (at start).
  int totalCheckPoints = 0;
  /// Laps completed; only grows.
  int lapNo = 0;
  /// Lap checkpoints passed in the current lap, 0..totalCheckPoints.
  int triggerCount = 0;
  /// Metres from the vehicle to `nextLapTrigger`, updated every frame.
  float distanceToNextTrigger = 0.0f;
  /// The next expected lap checkpoint (at start: the track's first; null: no track).
  Object* nextLapTrigger = nullptr;
  /// The vehicle's own node (at start).
  Transform* m_Trnasform = nullptr;
  /// Kept with the vehicle's scene data; nothing reads it.
  std::string p_name;
  /// Rank from 1, written by the rank computer.
  int rank = 0;
  /// Floating rank text above the vehicle (scene data; null: no text).
  TextMesh* textMesh = nullptr;
  /// Tag of lap checkpoint volumes.
  std::string LapCheckPoint = "LapCheckPoint";

  /// Shows the rank text again (scheduled by Start).
  void EnableTextMesh();

  void Start() override;
  void Update() override;
  void OnTriggerEnter(Collider& other) override;

 private:
  void ShowText(bool shown);
};

}  // namespace sr
