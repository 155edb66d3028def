#pragma once
// Graphics quality presets, picked by index: 0 low, 1 medium, 2 high (the settings screen
// stores the index as "QualityLevel"). Defaults below; a game may replace them.

#include <array>

namespace sr {

struct QualityPreset {
  const char* name = "Medium";
  /// Shadow map size in texels for the sun; 0 turns shadows off.
  int shadowMapSize = 1024;
  /// Half-width of the shadow filter in texels (0: one hardware-filtered tap, 1: 3x3).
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

/// The engine's presets: low (no shadows, 75 % scale, no MSAA, 150 m), medium (1024 shadows,
/// full scale, 2x MSAA, 300 m), high (2048 filtered shadows, full scale, 4x MSAA, 600 m).
QualityPresets DefaultQualityPresets();

}  // namespace sr
