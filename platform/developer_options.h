#pragma once
// The developer setting: with it the scenes carry the tools for testing and tuning (the
// frame-rate overlay, the ad test screen, the sample scene with the scripted car and the car
// switcher, the gameplay panel switcher). Players never see them: the game provides it only
// when started with --developer.

#include "engine/core/engine.h"

namespace sr {

struct DeveloperOptions {
  bool tools = true;

  /// The engine's setting when its tools are on, else null.
  static const DeveloperOptions* Of(const Engine& engine) {
    const auto* d = engine.Service<DeveloperOptions>();
    return d && d->tools ? d : nullptr;
  }
};

}  // namespace sr
