/*
 * Overwrites the renderer's whole settings on enabling; disabling does not restore the earlier
 * ones.
 */
#include "gameplay/level_sky.h"

#include "engine/core/engine.h"
#include "engine/render/renderer.h"

namespace sr {

void LevelSky::OnEnable() {
  if (Renderer* renderer = GetEngine().Service<Renderer>()) renderer->Settings() = settings;
}

}  // namespace sr
