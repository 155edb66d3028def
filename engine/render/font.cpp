#include "engine/render/font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/storage/files.h"

namespace sr {
namespace {

// Glyphs are baked once at this em size; every drawn size scales the field.
constexpr float kBakeSize = 48.0f;
// Pixels of field around each glyph: the widest outline the atlas can give at bake size.
constexpr int kPadding = 6;
constexpr unsigned char kOnEdge = 128;
constexpr float kFieldPerBakePixel = float(kOnEdge) / float(kPadding);  // in 0..255 units
// The printable ASCII set takes about 210 rows at bake size, so half a square leaves room for
// as many glyphs again (and saves a megabyte between the CPU copy and the GPU's).
constexpr int kAtlasWidth = 1024, kAtlasHeight = 512;
constexpr uint32_t kMissing = '?';

// Next code point of UTF-8 text at byte i (moved past it); malformed bytes give U+FFFD.
uint32_t NextCodepoint(std::string_view s, size_t& i) {
  auto byte = [&](size_t k) { return uint8_t(s[k]); };
  uint8_t b0 = byte(i++);
  if (b0 < 0x80) return b0;
  int extra = b0 >= 0xF0 ? 3 : b0 >= 0xE0 ? 2 : b0 >= 0xC0 ? 1 : -1;
  if (extra < 0 || i + size_t(extra) > s.size()) return 0xFFFD;
  uint32_t cp = b0 & (0x3Fu >> extra);
  for (int k = 0; k < extra; ++k) {
    uint8_t b = byte(i);
    if ((b & 0xC0) != 0x80) return 0xFFFD;
    cp = cp << 6 | (b & 0x3Fu);
    ++i;
  }
  return cp;
}

struct Glyph {
  bool baked = false;
  int index = 0;                    // 0: the font has no such glyph
  bool hasBitmap = false;           // spaces have none
  float advance = 0.0f;             // bake pixels
  Vec2 offMin{0.0f}, offMax{0.0f};  // quad relative to the pen, bake pixels, y up
  Vec2 uvMin{0.0f}, uvMax{0.0f};
};

}  // namespace

struct Font::Impl {
  std::vector<uint8_t> data;
  stbtt_fontinfo info{};
  float scale = 0.0f;                                   // font units to bake pixels
  float ascent = 0.0f, descent = 0.0f, lineGap = 0.0f;  // bake pixels
  std::array<Glyph, 128> ascii{};
  std::unordered_map<uint32_t, Glyph> others;
  int cursorX = 1, cursorY = 1, rowHeight = 0;
  bool loggedFull = false;

  Glyph& Slot(uint32_t cp) { return cp < 128 ? ascii[cp] : others[cp]; }
  // The glyph drawn for `cp` (baked before): itself, or the stand-in when the font lacks it.
  const Glyph& Get(uint32_t cp) const {
    if (cp < 128) {
      const Glyph& g = ascii[cp];
      return g.index ? g : ascii[kMissing];
    }
    auto it = others.find(cp);
    if (it == others.end() || !it->second.index) return ascii[kMissing];
    return it->second;
  }
  float Kern(int a, int b) const {
    return a && b ? float(stbtt_GetGlyphKernAdvance(&info, a, b)) * scale : 0.0f;
  }
};

Font::Font(std::string name, std::unique_ptr<Impl> impl)
    : name_(std::move(name)), impl_(std::move(impl)) {
  atlas_ = Texture::Create(kAtlasWidth, kAtlasHeight, TextureFormat::Alpha8, {}, name_ + " atlas");
  atlas_->mipmaps = false;
  atlas_->wrap = TextureWrap::Clamp;
  for (uint32_t cp = 32; cp < 127; ++cp) Bake(cp);
}

Font::~Font() = default;

FontPtr Font::Load(const std::filesystem::path& path) {
  const std::optional<std::string> text = ReadFile(path, kMaxFileBytes);
  if (!text) {
    Log::Error("Font file {} cannot be read", path.string());
    return nullptr;
  }
  // Kept for the font's life: glyphs are baked on demand.
  std::vector<uint8_t> bytes(text->begin(), text->end());
  return FromBytes(std::move(bytes), path.filename().string());
}

FontPtr Font::FromBytes(std::vector<uint8_t> ttf, std::string name) {
  auto impl = std::make_unique<Impl>();
  impl->data = std::move(ttf);
  int offset = impl->data.size() >= 12 ? stbtt_GetFontOffsetForIndex(impl->data.data(), 0) : -1;
  if (offset < 0 || !stbtt_InitFont(&impl->info, impl->data.data(), offset)) {
    Log::Error("Font \"{}\": not a TrueType font", name);
    return nullptr;
  }
  impl->scale = stbtt_ScaleForMappingEmToPixels(&impl->info, kBakeSize);
  int asc = 0, desc = 0, gap = 0;
  stbtt_GetFontVMetrics(&impl->info, &asc, &desc, &gap);
  impl->ascent = float(asc) * impl->scale;
  impl->descent = float(-desc) * impl->scale;
  impl->lineGap = float(gap) * impl->scale;
  if (!(impl->scale > 0.0f) || impl->ascent + impl->descent <= 0.0f) {
    Log::Error("Font \"{}\": has no usable metrics", name);
    return nullptr;
  }
  return FontPtr(new Font(std::move(name), std::move(impl)));
}

void Font::Bake(uint32_t codepoint) const {
  Impl& m = *impl_;
  Glyph& g = m.Slot(codepoint);
  if (g.baked) return;
  g.baked = true;
  g.index = stbtt_FindGlyphIndex(&m.info, int(codepoint));
  if (g.index == 0) return;
  int advance = 0, lsb = 0;
  stbtt_GetGlyphHMetrics(&m.info, g.index, &advance, &lsb);
  g.advance = float(advance) * m.scale;
  int w = 0, h = 0, xoff = 0, yoff = 0;
  unsigned char* field = stbtt_GetGlyphSDF(&m.info, m.scale, g.index, kPadding, kOnEdge,
                                           kFieldPerBakePixel, &w, &h, &xoff, &yoff);
  if (!field) return;
  if (m.cursorX + w + 1 > kAtlasWidth) {
    m.cursorX = 1;
    m.cursorY += m.rowHeight + 1;
    m.rowHeight = 0;
  }
  if (m.cursorY + h + 1 > kAtlasHeight || w + 2 > kAtlasWidth) {
    if (!m.loggedFull) {
      m.loggedFull = true;
      Log::Error("Font \"{}\": glyph atlas is full; further characters draw as '?'", name_);
    }
    g.index = 0;
    stbtt_FreeSDF(field, nullptr);
    return;
  }
  std::span<uint8_t> px = atlas_->EditPixels();
  // The field's first row is its top; the atlas keeps its bottom row first.
  for (int r = 0; r < h; ++r)
    std::memcpy(px.data() + size_t(m.cursorY + h - 1 - r) * kAtlasWidth + size_t(m.cursorX),
                field + size_t(r) * size_t(w), size_t(w));
  stbtt_FreeSDF(field, nullptr);
  g.hasBitmap = true;
  g.offMin = Vec2(float(xoff), float(-(yoff + h)));
  g.offMax = Vec2(float(xoff + w), float(-yoff));
  const Vec2 atlasSize{float(kAtlasWidth), float(kAtlasHeight)};
  g.uvMin = Vec2(float(m.cursorX), float(m.cursorY)) / atlasSize;
  g.uvMax = Vec2(float(m.cursorX + w), float(m.cursorY + h)) / atlasSize;
  m.cursorX += w + 1;
  m.rowHeight = std::max(m.rowHeight, h);
  atlas_->MarkChanged();
}

float Font::Ascent(float size) const {
  return impl_->ascent * size / kBakeSize;
}
float Font::Descent(float size) const {
  return impl_->descent * size / kBakeSize;
}
float Font::LineHeight(float size) const {
  return (impl_->ascent + impl_->descent + impl_->lineGap) * size / kBakeSize;
}
float Font::FieldPerPixel(float size) const {
  return kFieldPerBakePixel / 255.0f * kBakeSize / size;
}

float Font::MeasureWidth(std::string_view line, float size) const {
  Impl& m = *impl_;
  float x = 0.0f;
  int prev = 0;
  for (size_t i = 0; i < line.size();) {
    uint32_t cp = NextCodepoint(line, i);
    if (cp == '\n') break;
    if (cp >= 128) Bake(cp);
    const Glyph& g = m.Get(cp);
    x += m.Kern(prev, g.index) + g.advance;
    prev = g.index;
  }
  return x * size / kBakeSize;
}

void Font::LayoutLine(std::string_view line, Vec2 pen, float size,
                      std::vector<GlyphQuad>& out) const {
  Impl& m = *impl_;
  float k = size / kBakeSize;
  float x = 0.0f;  // bake pixels from the pen
  int prev = 0;
  for (size_t i = 0; i < line.size();) {
    uint32_t cp = NextCodepoint(line, i);
    if (cp == '\n') break;
    if (cp >= 128) Bake(cp);
    const Glyph& g = m.Get(cp);
    x += m.Kern(prev, g.index);
    if (g.hasBitmap)
      out.push_back({pen + (Vec2(x, 0.0f) + g.offMin) * k, pen + (Vec2(x, 0.0f) + g.offMax) * k,
                     g.uvMin, g.uvMax});
    x += g.advance;
    prev = g.index;
  }
}

void Font::BreakLines(std::string_view text, float size, float maxWidth,
                      std::vector<TextLine>& out) const {
  out.clear();
  if (text.empty()) return;
  Impl& m = *impl_;
  float limit = maxWidth > 0.0f ? maxWidth * kBakeSize / size : 0.0f;  // in bake pixels
  float k = size / kBakeSize;
  size_t i = 0, lineStart = 0;
  float width = 0.0f, widthTrimmed = 0.0f;
  int prev = 0;
  size_t breakAt = std::string_view::npos, resumeAt = 0;
  float widthAtBreak = 0.0f;
  auto reset = [&](size_t start) {
    lineStart = i = start;
    width = widthTrimmed = 0.0f;
    prev = 0;
    breakAt = std::string_view::npos;
  };
  while (i < text.size()) {
    size_t pos = i;
    uint32_t cp = NextCodepoint(text, i);
    if (cp == '\n') {
      out.push_back({uint32_t(lineStart), uint32_t(pos), widthTrimmed * k});
      reset(i);
      continue;
    }
    if (cp >= 128) Bake(cp);
    const Glyph& g = m.Get(cp);
    float step = m.Kern(prev, g.index) + g.advance;
    if (limit > 0.0f && cp != ' ' && width + step > limit && pos > lineStart) {
      if (breakAt != std::string_view::npos) {
        out.push_back({uint32_t(lineStart), uint32_t(breakAt), widthAtBreak * k});
        reset(resumeAt);
      } else {
        // One word wider than the line: split it here.
        out.push_back({uint32_t(lineStart), uint32_t(pos), widthTrimmed * k});
        reset(pos);
      }
      continue;
    }
    if (cp == ' ') {
      // A break goes before the first space of a run; the next line starts after the run.
      if (pos > lineStart && text[pos - 1] != ' ') {
        breakAt = pos;
        widthAtBreak = widthTrimmed;
      }
      resumeAt = i;
    }
    width += step;
    if (cp != ' ') widthTrimmed = width;
    prev = g.index;
  }
  out.push_back({uint32_t(lineStart), uint32_t(text.size()), widthTrimmed * k});
}

Vec2 Font::MeasureBlock(std::string_view text, float size, float maxWidth,
                        float lineSpacing) const {
  BreakLines(text, size, maxWidth, scratchLines_);
  float w = 0.0f;
  for (const TextLine& l : scratchLines_) w = std::max(w, l.width);
  return {w, float(scratchLines_.size()) * LineHeight(size) * lineSpacing};
}

}  // namespace sr
