#pragma once
// Root of a UI tree: maps the 1280x720 reference to the screen, keeping aspect (by default it
// matches width or height, whichever keeps the whole reference visible, and the spare room
// goes to anchored elements: a 19.5:9 phone gets a wider canvas, a 4:3 tablet a taller one).
// Elements are children with a RectTransform; later siblings draw on top and are hit first.

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace sr {

/// How a canvas picks its scale.
enum class CanvasScaleMode {
  /// The smaller of width and height ratios: the whole reference stays visible.
  Expand,
  /// Blends the width and height ratios by matchWidthOrHeight (log space).
  MatchWidthOrHeight,
};

class Canvas : public Component {
 public:
  Vec2 referenceResolution{1280.0f, 720.0f};
  CanvasScaleMode scaleMode = CanvasScaleMode::Expand;
  /// With MatchWidthOrHeight: 0 matches width, 1 matches height, in between blends (log space).
  float matchWidthOrHeight = 0.5f;
  /// Draw order between canvases; higher on top (and hit first).
  int sortOrder = 0;

  /// Screen pixels per canvas unit for a screen of this size (pixels).
  float ScaleFor(Vec2 screen) const;
  /// The canvas size in canvas units for a screen of this size (pixels).
  Vec2 SizeFor(Vec2 screen) const;

  // Registers with the engine's UiSystem while live, so it never scans the scenes.
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace sr
