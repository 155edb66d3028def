#pragma once
// The 2D draw list: coloured and textured quads, rounded rectangles, partly filled images
// (bars, radial gauges) and text, in screen pixels with the origin at the bottom left and y
// up (the same frame as Input's pointer and touches). The renderer draws it over the 3D scene
// at the end of each frame and then empties it, so whoever draws UI (engine/ui's subsystem)
// fills it anew every frame, from its Render hook or earlier in the frame.
//
//   Canvas2D& c = renderer.DrawList2D();
//   c.FillRoundedRect({20, 20, 200, 60}, 12, {0.1f, 0.1f, 0.1f, 0.8f});
//   c.DrawSprite(*coinSprite, {30, 30, 40, 40});
//   c.DrawText(*renderer.DefaultFont(), "1250", {80, 20, 130, 60}, {.size = 32});
//
// Later calls draw on top. Consecutive calls with the same texture, shape kind and clip share
// one draw call, so group by texture and kind where the order allows. Textures are held (shared)
// until the list is drawn, so a widget destroyed this frame is safe. Buffers are kept between
// frames: steady-state frames allocate nothing.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/color.h"
#include "engine/render/font.h"
#include "engine/render/pixel_rect.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"

namespace sr {

/// A vertex of the 2D batch. shape.x picks the kind: 0 textured (colour x texture), 1
/// distance-field text (shape.y: edge threshold), 2 rounded rectangle (uv: offset from the
/// rectangle's centre in pixels, shape.y: corner radius, shape.zw: half size).
struct Vertex2D {
  Vec2 position;
  Vec2 uv;
  uint32_t color;  // PackRgba8
  Vec4 shape;
};

/// The kind of shape a draw holds (Vertex2D::shape.x): a draw holds one kind, so a backend
/// can shade each with only the work it needs.
enum class Canvas2DShape { Textured = 0, Text = 1, RoundedRect = 2 };

/// One draw call of the list: indices [firstIndex, firstIndex + indexCount) of one shape kind
/// with a texture (null: plain white) and an optional scissor rectangle in pixels.
struct Canvas2DDraw {
  TexturePtr texture;
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
  Canvas2DShape shape = Canvas2DShape::Textured;
  bool clipped = false;
  PixelRect clip;
};

/// How much of an image to draw (progress bars, timers, radial gauges).
struct ImageFill {
  enum class Method { None, Horizontal, Vertical, Radial360 };
  Method method = Method::None;
  /// Portion drawn, 0..1.
  float amount = 1.0f;
  /// Horizontal: 0 from the left, 1 from the right. Vertical: 0 from the bottom, 1 from the
  /// top. Radial360: where the sweep starts, 0 bottom, 1 right, 2 top, 3 left.
  int origin = 0;
  /// Radial360: sweep direction.
  bool clockwise = true;
};

enum class HorizontalAlign { Left, Center, Right };
enum class VerticalAlign { Top, Middle, Bottom };

/// How DrawText sets a run of text.
struct TextStyle {
  /// Em size in pixels.
  float size = 28.0f;
  Vec4 color{1, 1, 1, 1};
  HorizontalAlign align = HorizontalAlign::Left;
  VerticalAlign valign = VerticalAlign::Top;
  /// Breaks lines between words to fit the box width ('\n' always breaks).
  bool wrap = false;
  /// Multiplies the font's line height.
  float lineSpacing = 1.0f;
  /// Outline drawn under the text, in pixels (0: none; the atlas allows up to ~size/8).
  float outlineWidth = 0.0f;
  Vec4 outlineColor{0, 0, 0, 1};
  /// Thickens the letters by this many pixels (a bold look without a bold font).
  float dilate = 0.0f;
};

class Canvas2D {
 public:
  Canvas2D();

  /// Starts a frame: empties the list and sets the screen size in pixels (the renderer).
  void Begin(Vec2 screenSize);
  /// Screen size in pixels of the frame being drawn.
  Vec2 Size() const { return size_; }

  /// A solid rectangle.
  void FillRect(const PixelRect& rect, Vec4 color);
  /// A solid rectangle with round corners of `radius` pixels (clamped to half the shorter
  /// side), anti-aliased; `fill` cuts it like an image.
  void FillRoundedRect(const PixelRect& rect, float radius, Vec4 color, const ImageFill& fill = {});
  /// `texture` (null: white) drawn into `rect`, its region `uv` (texture coordinates, bottom
  /// left origin) stretched to fit, multiplied by `tint`.
  void DrawTexture(const TexturePtr& texture, const PixelRect& rect,
                   const PixelRect& uv = {0, 0, 1, 1}, Vec4 tint = kWhite,
                   const ImageFill& fill = {});
  /// The sprite's region stretched into `rect`.
  void DrawSprite(const Sprite& sprite, const PixelRect& rect, Vec4 tint = kWhite,
                  const ImageFill& fill = {});
  /// Text laid out in `box` by `style`; returns the size of the laid-out block in pixels.
  Vec2 DrawText(const Font& font, std::string_view utf8, const PixelRect& box,
                const TextStyle& style);

  /// Limits later draws to `rect` (within any clip already pushed), until PopClipRect.
  void PushClipRect(const PixelRect& rect);
  void PopClipRect();
  /// Applies a 2D affine transform (column-major, points as (x, y, 1)) to later draws,
  /// after any already pushed; clips stay axis-aligned in screen pixels.
  void PushTransform(const glm::mat3& transform);
  void PopTransform();
  /// Rotation by `degrees` (counter-clockwise) and scale about `pivot`, for PushTransform.
  static glm::mat3 RotateScaleAbout(Vec2 pivot, float degrees, Vec2 scale = {1, 1});

  // The backend's view.
  std::span<const Vertex2D> Vertices() const { return vertices_; }
  std::span<const uint32_t> Indices() const { return indices_; }
  std::span<const Canvas2DDraw> Draws() const { return draws_; }
  /// Empties the list (the renderer, after drawing it).
  void Clear();

 private:
  struct Attributes;
  void EmitShape(const PixelRect& rect, const ImageFill& fill, const Attributes& attr);
  void EmitPolygon(std::span<const Vec2> points, const PixelRect& rect, const Attributes& attr);
  void Reserve(const TexturePtr& texture, Canvas2DShape shape, uint32_t indexCount);
  void EmitText(const Font& font, std::string_view utf8, const PixelRect& box,
                const TextStyle& style, Vec4 color, float threshold);

  Vec2 size_{0.0f};
  std::vector<Vertex2D> vertices_;
  std::vector<uint32_t> indices_;
  std::vector<Canvas2DDraw> draws_;
  std::vector<PixelRect> clips_;
  std::vector<glm::mat3> transforms_;
  std::vector<TextLine> lines_;
  std::vector<GlyphQuad> quads_;
};

}  // namespace sr
