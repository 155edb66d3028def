/*
 * Runs UI frames through UiCanvas2DAdapter and inspects the 2D vertices and indices it writes.
 * Draw connects a fresh adapter for one frame and returns the resulting canvas; BoundsOf then
 * measures the vertices of one kind, so that fills, text and rounded shapes can be checked apart.
 * Most checks are on bounds and counts, with loose limits where glyph shapes decide the outcome.
 * The style mapping is tested without a canvas or font.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/log.h"
#include "engine/render/canvas2d.h"
#include "engine/render/font.h"
#include "engine/ui/ui_canvas2d_adapter.h"
#include "tests/engine/ui/ui_test_fixture.h"

namespace sr {
namespace {

struct Box {
  // Starts inside out, so that the first vertex sets both corners. With no matching vertex it
  // stays that way, which is how the empty fill case below recognises that nothing was drawn.
  Vec2 lo{1e30f}, hi{-1e30f};
  Vec2 Centre() const { return (lo + hi) * 0.5f; }
};

// Bounds of the canvas vertices of one kind (0 textured, 1 text, 2 rounded).
Box BoundsOf(const Canvas2D& c, float kind) {
  Box b;
  for (const Vertex2D& v : c.Vertices())
    if (v.shape.x == kind) {
      b.lo = glm::min(b.lo, v.position);
      b.hi = glm::max(b.hi, v.position);
    }
  return b;
}

class Adapter : public UiTest {
 protected:
  // Loaded once and shared by the tests of this fixture; SetUp fails a test early if the font is
  // missing, before its body runs.
  static void SetUpTestSuite() { font = Font::Load(Font::kDefaultPath); }
  static void TearDownTestSuite() { font.reset(); }
  void SetUp() override { ASSERT_TRUE(font) << "DejaVu Sans missing: " << Font::kDefaultPath; }
  // Lays the UI out, hands it over and returns the 2D list.
  const Canvas2D& Draw() {
    // Begin starts an empty list, so counts cover this frame alone. The returned reference is to
    // the shared member, and the next Draw overwrites what it shows.
    canvas2d.Begin(ui.ScreenSize());
    UiCanvas2DAdapter adapter(canvas2d, font);
    ui.SetDrawTarget(&adapter);
    Frame();
    // The adapter is a local and dies on return, so ui must not keep its address.
    ui.SetDrawTarget(nullptr);
    return canvas2d;
  }
  static FontPtr font;
  Canvas2D canvas2d;
};

FontPtr Adapter::font;

TEST_F(Adapter, QuadsBecomeRectanglesWithTheirFills) {
  MakeImage(canvas, "Plain", Layout::At(kBottomLeft, {200, 100}, {10, 10}), {1, 0, 0, 1});
  Image& round =
      MakeImage(canvas, "Round", Layout::At(kBottomLeft, {200, 100}, {300, 10}), {0, 1, 0, 1}, 20);
  round.fillMethod = FillMethod::Horizontal;
  round.SetFillAmount(0.25f);
  const Canvas2D& c = Draw();
  Box plain = BoundsOf(c, 0.0f);
  EXPECT_EQ(plain.lo, Vec2(10, 10));
  EXPECT_EQ(plain.hi, Vec2(210, 110));
  Box filled = BoundsOf(c, 2.0f);
  EXPECT_EQ(filled.lo, Vec2(300, 10));
  EXPECT_EQ(filled.hi, Vec2(350, 110)) << "a quarter from the left";
  for (const Vertex2D& v : c.Vertices()) {
    if (v.shape.x != 2.0f) continue;
    EXPECT_FLOAT_EQ(v.shape.y, 20.0f) << "corner radius in pixels";
  }
  // Two quads of two triangles each, 2 * 2 * 3 = 12; the partial fill shortens its quad and adds
  // no geometry.
  EXPECT_EQ(c.Indices().size(), 12u);
}

TEST_F(Adapter, FillAmountsCutTheDrawnShape) {
  Image& im = MakeImage(canvas, "Gauge", Layout::At(kBottomLeft, {100, 100}));
  const struct {
    FillMethod method;
    int origin;
    float amount;
    // Straight fills stay one quad, so 2 triangles. Radial fills are a fan around the centre,
    // split at the corners: an eighth from the bottom reaches the lower left corner with 1
    // triangle, while a half passes two corners and needs 3.
    size_t triangles;
    Vec2 lo, hi;
  } cases[] = {
      {FillMethod::Vertical, 1, 0.5f, 2, {0, 50}, {100, 100}},    // from the top
      {FillMethod::Horizontal, 1, 0.3f, 2, {70, 0}, {100, 100}},  // from the right
      {FillMethod::Radial360, 0, 0.125f, 1, {0, 0}, {50, 50}},    // bottom, clockwise, 45°
      {FillMethod::Radial360, 0, 0.5f, 3, {0, 0}, {50, 100}},     // the left half
      {FillMethod::Horizontal, 0, 1.0f, 2, {0, 0}, {100, 100}},
      {FillMethod::Radial360, 2, 0.0f, 0, {1e30f, 1e30f}, {-1e30f, -1e30f}},  // nothing
  };
  for (const auto& k : cases) {
    im.fillMethod = k.method;
    im.fillOrigin = k.origin;
    im.SetFillAmount(k.amount);
    const Canvas2D& c = Draw();
    EXPECT_EQ(c.Indices().size(), k.triangles * 3) << int(k.method) << " " << k.amount;
    Box b = BoundsOf(c, 0.0f);
    EXPECT_NEAR(b.lo.x, k.lo.x, 1e-3f);
    EXPECT_NEAR(b.lo.y, k.lo.y, 1e-3f);
    EXPECT_NEAR(b.hi.x, k.hi.x, 1e-3f);
    EXPECT_NEAR(b.hi.y, k.hi.y, 1e-3f);
  }
}

TEST_F(Adapter, TextIsSetInItsRectWithItsAlignment) {
  ui.SetScreenSize({2340, 1080});
  Button& play = MakeButton(canvas, "Play", "PLAY", Layout::Centered({300, 100}));
  Text& note = MakeText(canvas, "Note", "left", Layout::At(kTopLeft, {400, 60}, {20, -20}),
                        UiFont::kBody, UiPalette::kText, TextAlign::UpperLeft);
  // Hidden for now, so that the text vertices measured below come from the button's label alone.
  note.GetObject().SetActive(false);
  const Canvas2D& c = Draw();
  Box glyphs = BoundsOf(c, 1.0f);
  Rect face = play.GetObject().GetComponent<RectTransform>()->ScreenRect();
  EXPECT_NEAR(glyphs.Centre().x, face.Center().x, 4.0f) << "centred across";
  EXPECT_NEAR(glyphs.Centre().y, face.Center().y, 10.0f) << "and up and down";
  float height = glyphs.hi.y - glyphs.lo.y;
  EXPECT_GT(height, UiFont::kButton * 1.5f * 0.6f) << "capitals at phone scale";
  EXPECT_LT(height, UiFont::kButton * 1.5f * 1.4f);
  // Outlined: every letter is drawn twice, outline under fill.
  size_t textQuads = 0;
  for (const Vertex2D& v : c.Vertices()) textQuads += v.shape.x == 1.0f;
  // Counts vertices: 4 letters, 4 corners each, in 2 passes, makes 32.
  EXPECT_EQ(textQuads, 4u * 4u * 2u);

  play.GetObject().SetActive(false);
  note.GetObject().SetActive(true);
  Box left = BoundsOf(Draw(), 1.0f);
  EXPECT_NEAR(left.lo.x, 20 * 1.5f, 10.0f) << "upper-left: from the left edge";
  // y grows upwards, so the text's top must stay at or below 1080 - 30 = 1050.
  EXPECT_LE(left.hi.y, 1080 - 20 * 1.5f);
  EXPECT_GT(left.hi.y, 1080 - 20 * 1.5f - UiFont::kBody * 1.5f * 0.5f) << "near the top";
}

TEST_F(Adapter, WithoutAFontTextIsSkippedWithOneErrorLine) {
  MakeText(canvas, "T", "hello", Layout::Centered({200, 50}));
  Log::Capture log;
  // One adapter lives through both frames, because it is the adapter that must remember having
  // logged the error. Draw would make a new one each time.
  UiCanvas2DAdapter adapter(canvas2d, nullptr);
  ui.SetDrawTarget(&adapter);
  Frame();
  Frame();
  ui.SetDrawTarget(nullptr);
  EXPECT_EQ(log.Count("UI: no font loaded; texts are not drawn"), 1);
  EXPECT_TRUE(canvas2d.Vertices().empty());
}

TEST(AdapterStyle, AlignmentsMapOntoTheRendererStyle) {
  UiTextRun run;
  run.alignment = TextAlign::LowerRight;
  run.bold = true;
  run.fontSize = 40;
  TextStyle s = UiCanvas2DAdapter::StyleFor(run);
  EXPECT_EQ(s.align, HorizontalAlign::Right);
  EXPECT_EQ(s.valign, VerticalAlign::Bottom);
  // Bold comes out as a positive dilate on the glyphs; a regular run must give exactly 0.
  EXPECT_GT(s.dilate, 0.0f);
  run.alignment = TextAlign::MiddleLeft;
  run.bold = false;
  s = UiCanvas2DAdapter::StyleFor(run);
  EXPECT_EQ(s.align, HorizontalAlign::Left);
  EXPECT_EQ(s.valign, VerticalAlign::Middle);
  EXPECT_EQ(s.dilate, 0.0f);
}

}  // namespace
}  // namespace sr
