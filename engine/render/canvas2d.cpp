/*
 * Turns 2D drawing calls into one shared vertex and index buffer plus a list of draws. Rectangles,
 * images and glyphs go through EmitShape, which cuts the shape to its fill amount, and then
 * EmitPolygon, which writes the vertices and triangles. Reserve decides whether those triangles
 * extend the last draw or open a new one. Clip and transform stacks apply to whatever is emitted
 * while they are pushed, and text reuses scratch buffers for its lines and glyphs.
 */
#include "engine/render/canvas2d.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace sr {

// What every vertex of one shape shares.
struct Canvas2D::Attributes {
  // Points at the caller's TexturePtr rather than holding a share, so that pointer must outlive
  // the emit call; the draw list takes its own copy in Reserve.
  const TexturePtr* texture;
  uint32_t color;
  Canvas2DShape kind;
  PixelRect uv;      // textured: texture region mapped onto the shape's rectangle
  Vec4 shape{0.0f};  // rounded: corner radius and half size (x is overwritten with the kind)
};

Canvas2D::Canvas2D() {
  vertices_.reserve(4096);
  indices_.reserve(6144);
  draws_.reserve(128);
  clips_.reserve(16);
  transforms_.reserve(16);
  lines_.reserve(16);
  quads_.reserve(256);
}

void Canvas2D::Begin(Vec2 screenSize) {
  Clear();
  size_ = screenSize;
}

void Canvas2D::Clear() {
  // Also drops the clip and transform stacks, so a push without its pop does not reach the next
  // frame. size_ stays as it was.
  vertices_.clear();
  indices_.clear();
  draws_.clear();
  clips_.clear();
  transforms_.clear();
}

// Must run before the shape's indices are appended, because a new draw takes the current index
// count as its firstIndex. Only the last draw is a candidate for merging, which preserves the
// drawing order and keeps each draw's indices contiguous.
void Canvas2D::Reserve(const TexturePtr& texture, Canvas2DShape shape, uint32_t indexCount) {
  bool clipped = !clips_.empty();
  PixelRect clip = clipped ? clips_.back() : PixelRect{};
  if (!draws_.empty()) {
    Canvas2DDraw& last = draws_.back();
    bool sameClip =
        last.clipped == clipped &&
        (!clipped || (last.clip.x == clip.x && last.clip.y == clip.y &&
                      last.clip.width == clip.width && last.clip.height == clip.height));
    if (last.texture == texture && last.shape == shape && sameClip) {
      last.indexCount += indexCount;
      return;
    }
  }
  draws_.push_back({texture, uint32_t(indices_.size()), indexCount, shape, clipped, clip});
}

void Canvas2D::EmitPolygon(std::span<const Vec2> points, const PixelRect& rect,
                           const Attributes& attr) {
  if (points.size() < 3) return;
  Reserve(*attr.texture, attr.kind, uint32_t(points.size() - 2) * 3);
  uint32_t base = uint32_t(vertices_.size());
  bool transformed = !transforms_.empty();
  Vec2 centre = rect.Center();
  for (Vec2 p : points) {
    Vertex2D v;
    if (attr.kind == Canvas2DShape::RoundedRect) {
      v.uv = p - centre;
    } else {
      // Measured across the whole rectangle, not the filled part, so a partial fill crops the
      // texture instead of squeezing it: a bar filled to 0.25 from the left ends a quarter of the
      // way across the uv region.
      Vec2 t = (p - rect.Min()) / Vec2(rect.width, rect.height);
      v.uv = attr.uv.Min() + t * Vec2(attr.uv.width, attr.uv.height);
    }
    // Only the position is transformed; uv comes from the untransformed point, so textures and
    // corner distances follow the shape.
    v.position = transformed ? Vec2(transforms_.back() * glm::vec3(p, 1.0f)) : p;
    v.color = attr.color;
    v.shape = attr.shape;
    v.shape.x = float(int(attr.kind));
    vertices_.push_back(v);
  }
  // Fans triangles out from the first point: four points give (0, 1, 2) and (0, 2, 3). Every later
  // point must therefore be visible from the first, which is why radial fills start at the centre.
  for (uint32_t i = 1; i + 1 < points.size(); ++i)
    indices_.insert(indices_.end(), {base, base + i, base + i + 1});
}

void Canvas2D::EmitShape(const PixelRect& rect, const ImageFill& fill, const Attributes& attr) {
  // Written as negated comparisons so that NaN sizes are rejected along with zero and negative
  // ones.
  if (!(rect.width > 0.0f) || !(rect.height > 0.0f)) return;
  float amount =
      fill.method == ImageFill::Method::None ? 1.0f : std::clamp(fill.amount, 0.0f, 1.0f);
  if (!(amount > 0.0f)) return;
  PixelRect r = rect;
  if (amount < 1.0f && fill.method == ImageFill::Method::Horizontal) {
    r.width = rect.width * amount;
    if (fill.origin == 1) r.x = rect.x + rect.width - r.width;
  } else if (amount < 1.0f && fill.method == ImageFill::Method::Vertical) {
    r.height = rect.height * amount;
    if (fill.origin == 1) r.y = rect.y + rect.height - r.height;
  } else if (amount < 1.0f && fill.method == ImageFill::Method::Radial360) {
    // A fan from the centre: the start point, the corners the sweep passes, the end point.
    constexpr float kTwoPi = 2.0f * kPi;
    const float starts[4] = {-0.5f * kPi, 0.0f, 0.5f * kPi, kPi};
    float start = starts[fill.origin & 3];
    float dir = fill.clockwise ? -1.0f : 1.0f;
    float sweep = amount * kTwoPi;
    Vec2 c = rect.Center();
    Vec2 h = Vec2(rect.width, rect.height) * 0.5f;
    // Finds where a ray from the centre leaves the rectangle: the nearer of its crossings with the
    // vertical and horizontal sides. The huge fallback rules out a side the ray runs parallel to.
    auto edge = [&](float angle) {
      Vec2 d{std::cos(angle), std::sin(angle)};
      float tx = std::abs(d.x) > 1e-6f ? h.x / std::abs(d.x) : 1e30f;
      float ty = std::abs(d.y) > 1e-6f ? h.y / std::abs(d.y) : 1e30f;
      return c + d * std::min(tx, ty);
    };
    std::array<float, 4> corners{};
    int n = 0;
    for (Vec2 k : {Vec2(h.x, h.y), Vec2(-h.x, h.y), Vec2(-h.x, -h.y), Vec2(h.x, -h.y)}) {
      // Angle from the start to this corner, measured along the sweep. The two added turns keep
      // fmod's input positive. On a square filled 0.25 clockwise from the bottom, the lower left
      // corner gives pi/4 and is kept, while the upper left gives 3pi/4, beyond the pi/2 sweep.
      float u = std::fmod((std::atan2(k.y, k.x) - start) * dir + 2.0f * kTwoPi, kTwoPi);
      // Corners that coincide with the start or end point are skipped, as they would only add
      // empty triangles.
      if (u > 1e-5f && u < sweep - 1e-5f) corners[size_t(n++)] = u;
    }
    // The corners are visited in a fixed order, but the fan needs them in sweep order or its
    // triangles would overlap.
    for (int i = 1; i < n; ++i)  // insertion sort of at most four
      for (int j = i; j > 0 && corners[size_t(j - 1)] > corners[size_t(j)]; --j)
        std::swap(corners[size_t(j - 1)], corners[size_t(j)]);
    // Room for the worst case: the centre, the start, four corners and the end.
    std::array<Vec2, 7> pts{};
    size_t count = 0;
    pts[count++] = c;
    pts[count++] = edge(start);
    for (int i = 0; i < n; ++i) pts[count++] = edge(start + dir * corners[size_t(i)]);
    pts[count++] = edge(start + dir * sweep);
    EmitPolygon(std::span<const Vec2>(pts.data(), count), rect, attr);
    return;
  }
  // A quad: the whole rectangle or its filled part, mapped through the whole rectangle.
  const Vec2 quad[4] = {r.Min(), {r.x + r.width, r.y}, r.Max(), {r.x, r.y + r.height}};
  EmitPolygon(quad, rect, attr);
}

void Canvas2D::FillRect(const PixelRect& rect, Vec4 color) {
  static const TexturePtr kNone;
  EmitShape(rect, {}, {&kNone, PackRgba8(color), Canvas2DShape::Textured, {0, 0, 1, 1}});
}

void Canvas2D::FillRoundedRect(const PixelRect& rect, float radius, Vec4 color,
                               const ImageFill& fill) {
  static const TexturePtr kNone;
  Vec2 half = Vec2(rect.width, rect.height) * 0.5f;
  float r = std::clamp(radius, 0.0f, std::min(half.x, half.y));
  EmitShape(rect, fill,
            {&kNone, PackRgba8(color), Canvas2DShape::RoundedRect, {0, 0, 1, 1}, Vec4(0, r, half)});
}

void Canvas2D::DrawTexture(const TexturePtr& texture, const PixelRect& rect, const PixelRect& uv,
                           Vec4 tint, const ImageFill& fill) {
  EmitShape(rect, fill, {&texture, PackRgba8(tint), Canvas2DShape::Textured, uv});
}

void Canvas2D::DrawSprite(const Sprite& sprite, const PixelRect& rect, Vec4 tint,
                          const ImageFill& fill) {
  DrawTexture(sprite.texture, rect, sprite.UvRect(), tint, fill);
}

void Canvas2D::EmitText(const Font& font, std::string_view utf8, const PixelRect& box,
                        const TextStyle& style, Vec4 color, float threshold) {
  float lineHeight = font.LineHeight(style.size) * style.lineSpacing;
  float blockHeight = float(lines_.size()) * lineHeight;
  // y points up, so lines are placed downwards from the block's top. A 40 pixel block in the
  // middle of a 100 pixel box starts at box.y + 70.
  float top = style.valign == VerticalAlign::Top      ? box.y + box.height
              : style.valign == VerticalAlign::Middle ? box.y + (box.height + blockHeight) * 0.5f
                                                      : box.y + blockHeight;
  // Each line's letters sit centred in its line box.
  float toBaseline =
      lineHeight * 0.5f + (font.Ascent(style.size) - font.Descent(style.size)) * 0.5f;
  uint32_t packed = PackRgba8(color);
  const TexturePtr& atlas = font.Atlas();
  Attributes attr{&atlas, packed, Canvas2DShape::Text, {}, Vec4(0, threshold, 0, 0)};
  for (size_t i = 0; i < lines_.size(); ++i) {
    const TextLine& line = lines_[i];
    float x = style.align == HorizontalAlign::Left     ? box.x
              : style.align == HorizontalAlign::Center ? box.x + (box.width - line.width) * 0.5f
                                                       : box.x + box.width - line.width;
    float baseline = top - float(i) * lineHeight - toBaseline;
    quads_.clear();
    font.LayoutLine(utf8.substr(line.begin, line.end - line.begin), {x, baseline}, style.size,
                    quads_);
    for (const GlyphQuad& q : quads_) {
      PixelRect r{q.min.x, q.min.y, q.max.x - q.min.x, q.max.y - q.min.y};
      attr.uv = {q.uvMin.x, q.uvMin.y, q.uvMax.x - q.uvMin.x, q.uvMax.y - q.uvMin.y};
      EmitShape(r, {}, attr);
    }
  }
}

Vec2 Canvas2D::DrawText(const Font& font, std::string_view utf8, const PixelRect& box,
                        const TextStyle& style) {
  if (utf8.empty() || !(style.size > 0.0f)) return Vec2(0.0f);
  // Fills lines_, which both EmitText passes and the size computed below read. A width of 0 turns
  // wrapping off.
  font.BreakLines(utf8, style.size, style.wrap ? box.width : 0.0f, lines_);
  float perPixel = font.FieldPerPixel(style.size);
  // The field fades to 0 a few pixels out; keep thresholds inside it.
  float edge = std::max(0.5f - style.dilate * perPixel, 0.05f);
  if (style.outlineWidth > 0.0f) {
    float outline = std::max(edge - style.outlineWidth * perPixel, 0.02f);
    // Emitted before the letters so that they cover its inside. Both passes use the same atlas,
    // kind and clip, so they can share a draw.
    EmitText(font, utf8, box, style, style.outlineColor, outline);
  }
  EmitText(font, utf8, box, style, style.color, edge);
  float width = 0.0f;
  for (const TextLine& l : lines_) width = std::max(width, l.width);
  return {width, float(lines_.size()) * font.LineHeight(style.size) * style.lineSpacing};
}

void Canvas2D::PushClipRect(const PixelRect& rect) {
  // Stores the intersection with the enclosing clip, so the top entry alone describes all nested
  // clips and popping restores the outer one.
  clips_.push_back(clips_.empty() ? rect : clips_.back().Intersect(rect));
}

void Canvas2D::PopClipRect() {
  if (!clips_.empty()) clips_.pop_back();
}

void Canvas2D::PushTransform(const glm::mat3& transform) {
  // Stores the combined matrix. Points pass through the newest transform first and then the outer
  // ones, so a child's transform is relative to its parent's.
  transforms_.push_back(transforms_.empty() ? transform : transforms_.back() * transform);
}

void Canvas2D::PopTransform() {
  if (!transforms_.empty()) transforms_.pop_back();
}

glm::mat3 Canvas2D::RotateScaleAbout(Vec2 pivot, float degrees, Vec2 scale) {
  float a = degrees * kDegToRad;
  float c = std::cos(a), s = std::sin(a);
  // p' = pivot + R * S * (p - pivot)
  glm::mat3 m(1.0f);
  m[0] = glm::vec3(c * scale.x, s * scale.x, 0.0f);
  m[1] = glm::vec3(-s * scale.y, c * scale.y, 0.0f);
  // Chosen so that the pivot maps to itself. For 90 degrees about (10, 0) the translation is (10,
  // -10), which takes (12, 0) to (10, 2).
  Vec2 t = pivot - Vec2(m[0]) * pivot.x - Vec2(m[1]) * pivot.y;
  m[2] = glm::vec3(t, 1.0f);
  return m;
}

}  // namespace sr
