#pragma once
// The start-up scene's only job: after a moment, go on to the menu.

#include "engine/core/behaviour.h"

namespace sr {

class SceneSwitch : public Behaviour {
 public:
  /// Build index of the menu scene.
  static constexpr int kMenuScene = 1;

  /// Seconds (scaled time) before the menu loads.
  int time = 3;
  /// Not used.
  int scene = 0;

  /// Schedules Switch() after `time` seconds.
  void Start() override;
  /// Loads the menu scene.
  void Switch();
};

}  // namespace sr
