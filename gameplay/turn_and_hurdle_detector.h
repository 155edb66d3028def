#pragma once
// A hurdle marker: a volume tagged "Hurdle" that spins the player's vehicle out of the way
// the first time it drives in. The spin is the vehicle physics component's own routine, run
// on this marker; the marker's collider is switched off so it fires once.

#include "engine/core/behaviour.h"

namespace sr {

class TurnAndHurdleDetector : public Behaviour {
 public:
  /// Tag of the vehicle the marker reacts to, and of the marker itself.
  static constexpr const char* kPlayerTag = "Player";
  static constexpr const char* kHurdleTag = "Hurdle";

  /// The spin turns right (true) or left.
  bool TurnMode = false;
  /// Kept with the marker's scene data; nothing reads it.
  float Steer_Angle = 0.0f;

  void OnTriggerEnter(Collider& other) override;
};

}  // namespace sr
