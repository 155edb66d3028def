// Font metrics, line breaking and lazy glyphs; the 2D list's geometry, batching and fills.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/render/canvas2d.h"
#include "engine/render/font.h"

namespace sr {
namespace {

class FontTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { font_ = Font::Load(Font::kDefaultPath); }
  static void TearDownTestSuite() { font_.reset(); }
  void SetUp() override { ASSERT_TRUE(font_) << "DejaVu Sans missing: " << Font::kDefaultPath; }
  static FontPtr font_;
};
FontPtr FontTest::font_;

TEST_F(FontTest, MetricsScaleWithSize) {
  float w24 = font_->MeasureWidth("Hello", 24), w48 = font_->MeasureWidth("Hello", 48);
  EXPECT_GT(w24, 24.0f);
  EXPECT_NEAR(w48, 2.0f * w24, 1e-3f);
  EXPECT_NEAR(font_->LineHeight(48), 2.0f * font_->LineHeight(24), 1e-3f);
  EXPECT_GT(font_->Ascent(30), font_->Descent(30));
  EXPECT_EQ(font_->MeasureWidth("ab\ncdef", 30), font_->MeasureWidth("ab", 30));
}

struct BreakCase {
  const char* name;
  const char* text;
  const char* widthOf;  // lines may be as wide as this text (null: no wrapping)
  std::vector<std::string> lines;
};

TEST_F(FontTest, BreaksAtLineBreaksAndBetweenWords) {
  const BreakCase cases[] = {
      {"one line", "Coins 1250", nullptr, {"Coins 1250"}},
      {"line breaks", "Level\nComplete\n", nullptr, {"Level", "Complete", ""}},
      {"wraps between words", "one two three", "one tw", {"one", "two", "three"}},
      {"fits exactly", "one two three", "one two", {"one two", "three"}},
      {"runs of spaces", "one    two", "one", {"one", "two"}},
      {"long word splits", "aaaaaaaaaa", "aaaaa", {"aaaaa", "aaaaa"}},
      {"empty", "", nullptr, {}},
  };
  std::vector<TextLine> out;
  for (const BreakCase& c : cases) {
    SCOPED_TRACE(c.name);
    float width = c.widthOf ? font_->MeasureWidth(c.widthOf, 20) + 0.01f : 0.0f;
    font_->BreakLines(c.text, 20, width, out);
    ASSERT_EQ(out.size(), c.lines.size());
    std::string_view text = c.text;
    for (size_t i = 0; i < out.size(); ++i) {
      std::string_view line = text.substr(out[i].begin, out[i].end - out[i].begin);
      EXPECT_EQ(line, c.lines[i]);
      EXPECT_NEAR(out[i].width, font_->MeasureWidth(line, 20), 1e-3f);  // trailing spaces excluded
      if (width > 0) {
        EXPECT_LE(out[i].width, width);
      }
    }
  }
}

TEST_F(FontTest, BakesNewCharactersOnceAndStandsInForMissingOnes) {
  std::vector<GlyphQuad> q;
  uint64_t before = font_->Atlas()->Version();
  font_->LayoutLine("\xC3\xA9", {0, 0}, 20, q);  // é
  EXPECT_EQ(q.size(), 1u);
  uint64_t after = font_->Atlas()->Version();
  EXPECT_GT(after, before);
  q.clear();
  font_->LayoutLine("\xC3\xA9\xC3\xA9", {0, 0}, 20, q);
  EXPECT_EQ(font_->Atlas()->Version(), after);  // already baked
  std::vector<GlyphQuad> missing, question;
  font_->LayoutLine("\xEE\x80\x80", {0, 0}, 20, missing);  // U+E000, not in the font
  font_->LayoutLine("?", {0, 0}, 20, question);
  ASSERT_EQ(missing.size(), 1u);
  EXPECT_EQ(missing[0].uvMin, question[0].uvMin);
  std::vector<GlyphQuad> bad;
  font_->LayoutLine("\xFF", {0, 0}, 20, bad);  // malformed UTF-8
  EXPECT_EQ(bad.size(), 1u);
}

TEST_F(FontTest, GlyphsSitOnTheBaseline) {
  std::vector<GlyphQuad> q;
  font_->LayoutLine("Hg", {100, 50}, 40, q);
  ASSERT_EQ(q.size(), 2u);
  EXPECT_NEAR(q[0].max.y, 50 + font_->Ascent(40) * 0.77f, 6.0f);  // capital H height plus field
  EXPECT_LT(q[1].min.y, 50.0f);                                   // g descends
  EXPECT_GE(q[0].min.x, 95.0f);
}

TEST(Font, RejectsWhatIsNotAFont) {
  Log::Capture log;
  EXPECT_FALSE(Font::FromBytes({1, 2, 3}, "broken.ttf"));
  EXPECT_FALSE(Font::Load("/nonexistent/font.ttf"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Font \"broken.ttf\": not a TrueType font"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Font file /nonexistent/font.ttf cannot be read"));
}

float Area(const Canvas2D& c) {
  float a = 0;
  auto v = c.Vertices();
  auto idx = c.Indices();
  for (size_t i = 0; i < idx.size(); i += 3) {
    Vec2 p = v[idx[i]].position, q = v[idx[i + 1]].position, r = v[idx[i + 2]].position;
    a += 0.5f * std::abs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y));
  }
  return a;
}

Vec2 Centroid(const Canvas2D& c) {
  Vec2 sum{0};
  for (const Vertex2D& v : c.Vertices()) sum += v.position;
  return sum / float(c.Vertices().size());
}

TEST(Canvas2D, QuadsShareDrawsUntilTextureKindOrClipChanges) {
  Canvas2D c;
  c.Begin({800, 600});
  TexturePtr a = Texture::Solid(kWhite), b = Texture::Solid(kBlack);
  c.FillRect({0, 0, 10, 10}, kWhite);
  c.FillRect({10, 0, 10, 10}, kWhite);
  c.FillRoundedRect({0, 0, 10, 10}, 3, kWhite);
  c.DrawTexture(a, {0, 0, 10, 10});
  c.DrawTexture(a, {10, 0, 10, 10});
  c.DrawTexture(b, {20, 0, 10, 10});
  c.PushClipRect({0, 0, 100, 100});
  c.PushClipRect({50, 50, 100, 100});
  c.DrawTexture(b, {30, 0, 10, 10});
  c.PopClipRect();
  c.DrawTexture(b, {40, 0, 10, 10});
  c.PopClipRect();
  auto d = c.Draws();
  ASSERT_EQ(d.size(), 6u);
  // Plain quads share a draw; a rounded rectangle, though also untextured, is another kind.
  EXPECT_EQ(d[0].texture, nullptr);
  EXPECT_EQ(d[0].shape, Canvas2DShape::Textured);
  EXPECT_EQ(d[0].indexCount, 12u);
  EXPECT_EQ(d[1].texture, nullptr);
  EXPECT_EQ(d[1].shape, Canvas2DShape::RoundedRect);
  EXPECT_EQ(d[1].indexCount, 6u);
  EXPECT_EQ(d[2].indexCount, 12u);
  EXPECT_EQ(d[3].texture, b);
  EXPECT_TRUE(d[4].clipped);
  EXPECT_EQ(d[4].clip.x, 50);
  EXPECT_EQ(d[4].clip.width, 50);  // the inner clip stays inside the outer one
  EXPECT_EQ(d[5].clip.width, 100);
  EXPECT_EQ(c.Vertices().size(), 32u);
  c.Clear();
  EXPECT_TRUE(c.Draws().empty());
  EXPECT_TRUE(c.Vertices().empty());
}

struct FillCase {
  ImageFill::Method method;
  float amount;
  int origin;
  bool clockwise;
  Vec2 centroidSide;  // sign of the filled part's centroid from the rect centre (0: centred)
};

TEST(Canvas2D, FillsCoverTheirShareOfTheRectangle) {
  const PixelRect rect{100, 100, 200, 200};
  using M = ImageFill::Method;
  const FillCase cases[] = {
      {M::None, 0.3f, 0, true, {0, 0}},           // no fill method: all of it
      {M::Horizontal, 0.25f, 0, true, {-1, 0}},   // from the left
      {M::Horizontal, 0.25f, 1, true, {1, 0}},    // from the right
      {M::Vertical, 0.5f, 0, true, {0, -1}},      // from the bottom
      {M::Vertical, 0.75f, 1, true, {0, 1}},      // from the top
      {M::Radial360, 0.125f, 0, true, {-1, -1}},  // from the bottom, clockwise: to the left
      {M::Radial360, 0.125f, 0, false, {1, -1}},  // anticlockwise: to the right
      {M::Radial360, 0.25f, 2, true, {1, 1}},     // from the top, clockwise: to the right
      {M::Radial360, 0.5f, 1, true, {0, -1}},     // from the right, clockwise: the bottom half
      {M::Radial360, 0.75f, 3, true, {0, 0}},    {M::Radial360, 1.0f, 0, true, {0, 0}},
      {M::Radial360, 0.0f, 0, true, {0, 0}},
  };
  for (const FillCase& f : cases) {
    SCOPED_TRACE(::testing::Message() << int(f.method) << " " << f.amount << " " << f.origin);
    Canvas2D c;
    c.Begin({800, 600});
    c.DrawTexture(nullptr, rect, {0, 0, 1, 1}, kWhite, {f.method, f.amount, f.origin, f.clockwise});
    float share = f.method == M::None ? 1.0f : f.amount;
    EXPECT_NEAR(Area(c), share * 200 * 200, 1.0f);
    if (share <= 0.0f) {
      EXPECT_TRUE(c.Vertices().empty());
      continue;
    }
    if (f.centroidSide != Vec2(0)) {
      Vec2 off = Centroid(c) - rect.Center();
      for (int k = 0; k < 2; ++k)
        if (f.centroidSide[k] != 0) {
          EXPECT_GT(off[k] * f.centroidSide[k], 1.0f) << "axis " << k;
        }
    }
    // Texture coordinates follow the whole rectangle, so a partial fill shows part of the image.
    for (const Vertex2D& v : c.Vertices()) {
      Vec2 t = (v.position - rect.Min()) / 200.0f;
      EXPECT_NEAR(v.uv.x, t.x, 1e-5f);
      EXPECT_NEAR(v.uv.y, t.y, 1e-5f);
    }
  }
}

TEST(Canvas2D, RoundedRectsCarryTheirShapeAndClampTheRadius) {
  Canvas2D c;
  c.Begin({800, 600});
  c.FillRoundedRect({10, 20, 100, 40}, 50, {1, 0, 0, 1});
  ASSERT_EQ(c.Vertices().size(), 4u);
  for (const Vertex2D& v : c.Vertices()) {
    EXPECT_EQ(v.shape, Vec4(2, 20, 50, 20));  // radius clamped to half the height
    EXPECT_EQ(std::abs(v.uv.x), 50.0f);       // offset from the centre in pixels
    EXPECT_EQ(std::abs(v.uv.y), 20.0f);
  }
  EXPECT_EQ(c.Vertices()[0].color, PackRgba8({1, 0, 0, 1}));
}

TEST(Canvas2D, TransformsApplyToLaterDraws) {
  Canvas2D c;
  c.Begin({800, 600});
  c.PushTransform(Canvas2D::RotateScaleAbout({100, 100}, 90, {2, 2}));
  c.FillRect({100, 100, 10, 5}, kWhite);
  c.PopTransform();
  c.FillRect({0, 0, 1, 1}, kWhite);
  auto v = c.Vertices();
  // (110, 100) is 10 px right of the pivot: rotated a quarter turn and doubled, 20 px above.
  EXPECT_NEAR(v[1].position.x, 100.0f, 1e-4f);
  EXPECT_NEAR(v[1].position.y, 120.0f, 1e-4f);
  EXPECT_EQ(v[4].position, Vec2(0, 0));
}

TEST_F(FontTest, TextIsPlacedByAlignmentAndWrapsInTheBox) {
  Canvas2D c;
  c.Begin({800, 600});
  TextStyle style;
  style.size = 30;
  style.align = HorizontalAlign::Center;
  style.valign = VerticalAlign::Middle;
  Vec2 size = c.DrawText(*font_, "Go", {100, 100, 200, 100}, style);
  EXPECT_NEAR(size.x, font_->MeasureWidth("Go", 30), 1e-3f);
  ASSERT_EQ(c.Draws().size(), 1u);
  EXPECT_EQ(c.Draws()[0].texture, font_->Atlas());
  EXPECT_EQ(c.Vertices()[0].shape.x, 1.0f);
  Vec2 centre = Centroid(c);
  EXPECT_NEAR(centre.x, 200.0f, 3.0f);
  EXPECT_NEAR(centre.y, 150.0f, 8.0f);

  Canvas2D wrapped;
  wrapped.Begin({800, 600});
  style.wrap = true;
  style.outlineWidth = 2;
  Vec2 block = wrapped.DrawText(*font_, "Mission Complete", {0, 0, 150, 200}, style);
  EXPECT_NEAR(block.y, 2 * font_->LineHeight(30), 1e-3f);
  EXPECT_LE(block.x, 150.0f);
  // The outline is the same letters drawn first with a lower edge threshold.
  auto v = wrapped.Vertices();
  ASSERT_EQ(v.size() % 2, 0u);
  EXPECT_LT(v.front().shape.y, v.back().shape.y);
  EXPECT_EQ(v.back().shape.y, 0.5f);
}

}  // namespace
}  // namespace sr
