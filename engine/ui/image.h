#pragma once
// A coloured or textured UI rectangle, optionally partly filled (bars, radial gauges).

#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace sr {

struct Sprite;

enum class FillMethod { None, Horizontal, Vertical, Radial360 };

class Image : public Component {
 public:
  Vec4 color{1, 1, 1, 1};
  /// Texture region to draw; null draws a plain colour.
  std::shared_ptr<const Sprite> sprite;
  FillMethod fillMethod = FillMethod::None;
  /// Horizontal/vertical: from the left/bottom (0) or right/top (1). Radial: start angle,
  /// 0 bottom, 1 right, 2 top, 3 left.
  int fillOrigin = 0;
  bool fillClockwise = true;
  /// Corner radius in reference pixels (rounded buttons and panels).
  float cornerRadius = 0.0f;
  /// Whether it blocks pointer events and counts for "pointer is over UI".
  bool raycastTarget = true;
  /// Multiplied into `color` when drawn; a Button sets it from its state colours.
  Vec4 tint{1, 1, 1, 1};
  /// Drop shadow drawn behind the image, offset in reference pixels (y up); alpha 0 for none.
  Vec4 shadowColor{0, 0, 0, 0};
  Vec2 shadowOffset{0, -6};

  /// Portion drawn, clamped to [0, 1].
  float FillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount) {
    // Written so a NaN lands on 0 rather than slipping through both comparisons.
    fillAmount_ = amount > 0 ? (amount < 1 ? amount : 1) : 0;
  }

 private:
  float fillAmount_ = 1.0f;
};

}  // namespace sr
