#pragma once
// The look of a level's surroundings: sky, ambient light and fog, put on the renderer when
// the surroundings (a shared environment or a level with its own) are activated. Without a
// renderer (headless tests) it changes nothing.

#include "engine/core/behaviour.h"
#include "engine/render/render_settings.h"

namespace sr {

class LevelSky : public Behaviour {
 public:
  RenderSettings settings;

  /// Applies `settings` to the renderer.
  void OnEnable() override;
};

}  // namespace sr
