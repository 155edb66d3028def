#pragma once
// Graphics quality presets, picked by index: 0 low, 1 medium, 2 high (the settings screen
// stores the index as "QualityLevel"). Defaults below; a game may replace them.

#include <array>

namespace sr {

struct QualityPreset {
  const char* name = "Medium";
  /// Side of each of the sun's shadow cascades in texels; 0 turns shadows off. A software
  /// renderer pays for the whole map every frame (clearing it, and cache misses when reading
  /// it grow quickly past about 2 MB), so medium keeps two 768 cascades (2.25 MB at 16 bits).
  int shadowMapSize = 768;
  /// Cascades, 1 or 2: with 2, the first covers the view up to shadowSplit x
  /// shadowDistance in finer texels, the second all of it.
  int shadowCascades = 2;
  float shadowSplit = 0.2f;
  /// Texels the shadow filter reaches beyond one hardware-filtered lookup (which blends
  /// 2x2), 0..3: (radius + 1)^2 lookups, so 1 is four of them over 3x3 texels.
  int shadowFilterRadius = 0;
  /// Shadows are drawn up to this far from the camera, metres.
  float shadowDistance = 60.0f;
  /// The 3D scene is drawn at this fraction of the window size and scaled up (UI stays
  /// sharp), 0.25..1.
  float renderScale = 1.0f;
  /// Multisample anti-aliasing samples for the 3D scene (0 or 1: off), capped by the GPU. A
  /// software renderer never gets more than this (llvmpipe has only 4x, so medium runs
  /// without: see GlBackend::SceneSamples).
  int msaaSamples = 2;
  /// Objects farther than this from the camera are not drawn, metres (a camera's far plane
  /// also limits).
  float drawDistance = 300.0f;
};

using QualityPresets = std::array<QualityPreset, 3>;

/// The engine's presets: low (no shadows, 75 % scale, no MSAA, 150 m), medium (two 768
/// shadow cascades, one 2x2 filtered lookup, full scale, 2x MSAA, 300 m), high (two 2048
/// cascades, four lookups, full scale, 4x MSAA, 600 m).
QualityPresets DefaultQualityPresets();

}  // namespace sr
