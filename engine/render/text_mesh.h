#pragma once
// Text floating in the world (rank labels above cars), centred on its object and turned to
// face each camera. Drawn with the renderer's default font (DejaVu Sans) unless `font` is set;
// hidden by nearer geometry.

#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/canvas2d.h"
#include "engine/render/font.h"
#include "engine/render/render_slot.h"

namespace sr {

class TextMesh : public Component {
 public:
  TextMesh() = default;
  explicit TextMesh(std::string_view text, Vec4 color = {1, 1, 1, 1}, float size = 0.5f);
  ~TextMesh() override;

  const std::string& Text() const { return text_; }
  /// Replaces the text (reuses the string's storage; short texts never allocate).
  void SetText(std::string_view text) { text_.assign(text); }

  Vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
  /// Em size in metres (about the height of a capital letter plus a little).
  float characterSize = 0.5f;
  /// Alignment of the lines of a multi-line text.
  HorizontalAlign align = HorizontalAlign::Center;
  /// Faces each camera; otherwise it faces along its object's -z (readable from the front).
  bool billboard = true;
  /// Dark edge for legibility over bright sky, in metres (0: none).
  float outlineWidth = 0.0f;
  Vec4 outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
  /// Null: the renderer's default font.
  FontPtr font;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class Renderer;
  std::string text_;
  RenderSlot slot_;
};

}  // namespace sr
