#pragma once
// On a loading panel: removes its object 0.3 s after every enable, which bounds how long a
// loading panel stays on screen.

#include "engine/core/behaviour.h"

namespace sr {

class DestroyAdsLoadPannel : public Behaviour {
 public:
  /// Seconds of game time the panel stays after each enable.
  static constexpr float kLifetime = 0.3f;

  void OnEnable() override;
};

}  // namespace sr
