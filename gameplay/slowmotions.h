#pragma once
// On the player's vehicle: a slow-motion gate (a volume tagged "Slow") shows the level
// manager's second orbit camera circling the vehicle for 2.75 s, then that camera is
// destroyed and this component switches itself off, so the view comes once. The time scale
// is left alone.

#include <string_view>

#include "engine/core/behaviour.h"

namespace sr {

class slowmotions : public Behaviour {
 public:
  static constexpr std::string_view kSlowTag = "Slow";
  /// Seconds the orbit view lasts.
  static constexpr float kViewLength = 2.75f;

  /// Not used by the code.
  float slowdownfactor = 0.05f;
  float slowdownLength = 2.0f;
  /// The orbit view is on.
  bool slowmotion = false;

  /// A "Slow" gate: the orbit view starts.
  void OnTriggerEnter(Collider& other) override;

 private:
  void EndView();
};

}  // namespace sr
