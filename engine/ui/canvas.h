#pragma once
// Root of a UI tree: maps the 1280x720 reference to the screen, keeping aspect (it matches
// width or height, whichever keeps the whole reference visible, then centres the spare room
// for anchored elements). Elements are children with a RectTransform; later siblings draw on
// top and are hit first.

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace sr {

class Canvas : public Component {
 public:
  Vec2 referenceResolution{1280.0f, 720.0f};
  /// 0 matches width, 1 matches height, in between blends (log space).
  float matchWidthOrHeight = 0.5f;
  /// Draw order between canvases; higher on top.
  int sortOrder = 0;

  /// Screen pixels per canvas unit for a screen of this size.
  float ScaleFor(Vec2 screen) const;
  /// The canvas size in canvas units for a screen of this size.
  Vec2 SizeFor(Vec2 screen) const;
};

}  // namespace sr
