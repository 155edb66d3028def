#pragma once
// On every car of a level, the player's and the others: keeps the world finite and fair. A
// car that falls below the level's floor, leaves its bounds (TrackBounds on the level root),
// or stands off the road without heading back to it for kOffRoadSeconds, is put back at the
// last respawn point it drove through (RespawnPoint: checkpoints, lap checkpoints; its start
// before the first), facing along the track, at rest. The player's car goes behind a short
// fade of the screen. Every time the log says kLogLine.
//
// A catch volume (CatchVolume) puts a car back at once, and the player's back-to-checkpoint
// control asks for it (BackToCheckpoint). Nothing happens during the hurdle spin, once the
// level is decided, or to a car whose physics component is switched off (an opponent that
// has finished).

#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace sr {

class TrackBounds;
class UiAnimation;
class VehiclePhysics;

class TrackRespawn : public Behaviour {
 public:
  static constexpr std::string_view kLogLine =
      "Respawn: off the track, back at the last checkpoint";
  /// The line when the player asked for it.
  static constexpr std::string_view kAskedLine = "Respawn: back at the last checkpoint, as asked";
  /// Seconds off the road, not heading back, before the car is put back.
  static constexpr float kOffRoadSeconds = 3.0f;
  /// m/s towards the road below which a car off it counts as not heading back.
  static constexpr float kHeadingBack = 1.0f;
  /// Metres beyond the road's edge from which a car with no wheel down counts as off it.
  static constexpr float kOffEdge = 1.5f;
  /// Trigger of the fade's clip, and seconds into it at which the car is moved (the screen is
  /// dark then).
  static constexpr std::string_view kFadeTrigger = "Respawn";
  static constexpr float kFadeDark = 0.3f;

  /// The screen fade of the player's car (scene; null for the other cars: no fade).
  UiAnimation* fade = nullptr;
  /// The level's bounds (scene; null: those on the level manager's current level root).
  const TrackBounds* bounds = nullptr;
  /// Cars put back so far.
  int respawns = 0;

  /// Where the car goes next, and which way it faces (degrees).
  Vec3 RespawnPosition() const { return position_; }
  float RespawnHeading() const { return heading_; }
  /// True while the car is on its way back (behind the fade).
  bool Respawning() const { return respawning_; }
  /// Puts the car back now (a catch volume, the player's control); false when it cannot be
  /// now (already on its way, spinning, the level decided).
  bool PutBack(bool asked = false);

  void Start() override;
  void FixedUpdate() override;
  void OnTriggerEnter(Collider& other) override;
  void OnDisable() override;

 private:
  bool Live() const;
  Routine Back();
  void Place();
  const TrackBounds* Bounds() const;

  // A wreck loses its physics component (enemyhealth): held by a handle that says so.
  Ref<VehiclePhysics> physics_;
  Vec3 position_{0.0f};
  float heading_ = 0.0f;
  float offRoad_ = 0.0f;
  bool respawning_ = false;
};

}  // namespace sr
