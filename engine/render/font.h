#pragma once
// A TrueType font (stb_truetype) with a signed-distance-field glyph atlas, shared by UI text
// and 3D text: one atlas serves every size, edges stay sharp when scaled, and outlines come
// from the same field. Printable ASCII is baked on load; other characters are baked into the
// atlas the first time they are laid out (missing ones draw as '?').
//
// Units: `size` is the em size in pixels (or world units for 3D text); positions are y up
// with the pen on the baseline. Not thread-safe (lazy baking); use it on the main thread.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace sr {

/// One glyph's quad, relative to the layout origin, y up.
struct GlyphQuad {
  Vec2 min, max;      // corners in the caller's units
  Vec2 uvMin, uvMax;  // atlas texture coordinates
};

/// A line of laid-out text: bytes [begin, end) of the string and its width.
struct TextLine {
  uint32_t begin = 0;
  uint32_t end = 0;
  float width = 0.0f;
};

class Font;
using FontPtr = std::shared_ptr<Font>;

class Font {
 public:
  /// DejaVu Sans, the game's font.
  static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

  /// Loads a .ttf file; null plus an error line naming the file when it cannot be read or
  /// is not a TrueType font.
  static FontPtr Load(const std::filesystem::path& path);
  /// Largest font file Load reads, in bytes.
  static constexpr std::size_t kMaxFileBytes = std::size_t{32} << 20;
  /// A font from .ttf bytes; null plus an error line naming `name` when they are not a font.
  static FontPtr FromBytes(std::vector<uint8_t> ttf, std::string name);

  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::string& Name() const { return name_; }
  /// Height above the baseline of the tallest letters at `size`.
  float Ascent(float size) const;
  /// Depth below the baseline (positive) at `size`.
  float Descent(float size) const;
  /// Baseline to baseline distance at `size`.
  float LineHeight(float size) const;
  /// Width of one line of UTF-8 text (stops at a line break) at `size`, kerning included.
  float MeasureWidth(std::string_view line, float size) const;
  /// Splits `text` at line breaks and, when `maxWidth` > 0, between words so each line fits
  /// (a word longer than the width is split between characters). Replaces `out`'s contents;
  /// reuse the vector to avoid allocation.
  void BreakLines(std::string_view text, float size, float maxWidth,
                  std::vector<TextLine>& out) const;
  /// Width and height of the block BreakLines makes (height = lines x line height x spacing).
  Vec2 MeasureBlock(std::string_view text, float size, float maxWidth = 0.0f,
                    float lineSpacing = 1.0f) const;
  /// Appends the quads of one line (no line breaks) with its baseline starting at `pen`.
  void LayoutLine(std::string_view line, Vec2 pen, float size, std::vector<GlyphQuad>& out) const;

  /// The alpha-only distance-field atlas; its content grows as new characters appear.
  const TexturePtr& Atlas() const { return atlas_; }
  /// Distance-field units (0..1 texture alpha, 0.5 on the edge) per pixel at `size`: the
  /// shader's edge softness and the step for outlines.
  float FieldPerPixel(float size) const;

 private:
  struct Impl;
  Font(std::string name, std::unique_ptr<Impl> impl);
  void Bake(uint32_t codepoint) const;

  std::string name_;
  std::unique_ptr<Impl> impl_;
  TexturePtr atlas_;
  mutable std::vector<TextLine> scratchLines_;
};

}  // namespace sr
