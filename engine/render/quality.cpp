/*
 * Builds the presets in index order by overriding QualityPreset's defaults; fields not set here
 * keep them.
 */
#include "engine/render/quality.h"

namespace sr {

QualityPresets DefaultQualityPresets() {
  QualityPreset low;
  low.name = "Low";
  low.shadowMapSize = 0;
  low.shadowDistance = 0.0f;
  low.renderScale = 0.75f;
  low.msaaSamples = 0;
  low.drawDistance = 150.0f;

  // Left as the defaults, name included.
  QualityPreset medium;

  QualityPreset high;
  high.name = "High";
  high.shadowMapSize = 2048;
  high.shadowFilterRadius = 1;
  high.shadowDistance = 100.0f;
  high.msaaSamples = 4;
  high.drawDistance = 600.0f;
  return {low, medium, high};
}

}  // namespace sr
