#pragma once
// The objective banner that opens a level: it shows the objective text of the game mode for
// `time` seconds, then gives way to the driving controls.

#include <vector>

#include "engine/core/behaviour.h"

namespace sr {

class Object;

class objective : public Behaviour {
 public:
  /// Seconds the banner stays up (scaled time).
  float time = 0.0f;
  /// Shown when the banner closes.
  Object* controls = nullptr;
  /// Not used by the code.
  Object* map = nullptr;
  /// Objective texts: 0 mode 1, 1 career levels, 2 the coins mode.
  std::vector<Object*> text;

  /// Shows the mode's text and schedules `wait()`.
  void Start() override;
  /// Shows `controls` and hides the banner.
  void wait();
};

}  // namespace sr
