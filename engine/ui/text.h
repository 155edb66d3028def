#pragma once
// A run of text in a UI rectangle (DejaVu Sans).

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace sr {

enum class TextAlign {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

class Text : public Component {
 public:
  const std::string& GetText() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }
  /// Pixel size at the 1280x720 reference resolution.
  float fontSize = 28.0f;
  Vec4 color{1, 1, 1, 1};
  TextAlign alignment = TextAlign::MiddleCenter;
  bool bold = false;
  /// Outline width in reference pixels; 0 for none.
  float outlineWidth = 0.0f;
  Vec4 outlineColor{0, 0, 0, 0.8f};
  /// Breaks lines at spaces to fit the rectangle's width.
  bool wordWrap = false;
  /// Whether it blocks pointer events; off so labels never shadow the button under them.
  bool raycastTarget = false;

 private:
  std::string text_;
};

}  // namespace sr
