#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "tests/engine/ui/ui_test_fixture.h"

namespace sr {
namespace {

struct Screen {
  const char* name;
  Vec2 pixels;
  float scale;      // screen pixels per canvas unit
  Vec2 canvasSize;  // canvas units
};

// Phone 19.5:9, desktop 16:9, tablet 4:3: the whole 1280x720 reference stays visible and the
// spare room widens or heightens the canvas.
const Screen kScreens[] = {
    {"desktop", {1280, 720}, 1.0f, {1280, 720}},
    {"phone", {2340, 1080}, 1.5f, {1560, 720}},
    {"tablet", {2048, 1536}, 1.6f, {1280, 960}},
};

class Layout3 : public UiTest, public ::testing::WithParamInterface<Screen> {};

TEST_P(Layout3, CanvasKeepsTheReferenceVisible) {
  const Screen& s = GetParam();
  const Canvas& c = *canvas.GetComponent<Canvas>();
  EXPECT_NEAR(c.ScaleFor(s.pixels), s.scale, 1e-5f);
  Vec2 size = c.SizeFor(s.pixels);
  EXPECT_NEAR(size.x, s.canvasSize.x, 1e-2f);
  EXPECT_NEAR(size.y, s.canvasSize.y, 1e-2f);
  EXPECT_GE(size.x, 1280.0f - 1e-2f);
  EXPECT_GE(size.y, 720.0f - 1e-2f);
}

TEST_P(Layout3, AnchoredAndStretchedElementsFollowTheScreen) {
  const Screen& s = GetParam();
  ui.SetScreenSize(s.pixels);
  const float k = s.scale, W = s.canvasSize.x, H = s.canvasSize.y;

  // Corner badge: pinned 20 in from the top-right corner whatever the aspect.
  Image& badge = MakeImage(canvas, "Badge", Layout::At(kTopRight, {200, 80}, {-20, -20}));
  // Full-screen backdrop with insets left 10, bottom 20, right 30, top 40.
  Object& back = MakePanel(canvas, "Back", Layout::Fill(10, 20, 30, 40));
  // A centred dialog with a button anchored to its bottom-left corner.
  Object& dialog = MakePanel(canvas, "Dialog", Layout::Centered({600, 400}, {0, 30}));
  Button& ok = MakeButton(dialog, "Ok", "OK", Layout::At(kBottomLeft, {160, 60}, {24, 24}));
  // Stretched across the top of the dialog, 50 tall.
  Object& bar = MakeGroup(dialog, "Bar", Layout::TopBar(50));

  auto* badgeRt = badge.GetObject().GetComponent<RectTransform>();
  ExpectRectNear(badgeRt->CanvasRect(), W - 220, H - 100, 200, 80);
  ExpectRectNear(badgeRt->ScreenRect(), (W - 220) * k, (H - 100) * k, 200 * k, 80 * k);
  ExpectRectNear(back.GetComponent<RectTransform>()->ScreenRect(), 10 * k, 20 * k, (W - 40) * k,
                 (H - 60) * k);
  float dx = W / 2 - 300, dy = H / 2 + 30 - 200;
  ExpectRectNear(dialog.GetComponent<RectTransform>()->ScreenRect(), dx * k, dy * k, 600 * k,
                 400 * k);
  ExpectRectNear(ok.GetObject().GetComponent<RectTransform>()->ScreenRect(), (dx + 24) * k,
                 (dy + 24) * k, 160 * k, 60 * k);
  ExpectRectNear(bar.GetComponent<RectTransform>()->CanvasRect(), dx, dy + 350, 600, 50);

  // The button's label stretches over it with small insets.
  Object* label = ok.GetObject().Find("Text");
  ASSERT_NE(label, nullptr);
  ExpectRectNear(label->GetComponent<RectTransform>()->CanvasRect(), dx + 24 + 12, dy + 24 + 4, 136,
                 52);

  // Hit testing agrees with the layout: the button's centre is the button, the dialog's
  // empty middle is the dialog, the corner badge is the badge.
  Rect okRect = ok.GetObject().GetComponent<RectTransform>()->ScreenRect();
  EXPECT_EQ(ui.ObjectAtScreen(okRect.Center()), &ok.GetObject());
  EXPECT_EQ(ui.ObjectAtScreen({s.pixels.x / 2, s.pixels.y / 2 + 30 * k}), &dialog);
  EXPECT_EQ(ui.ObjectAtScreen({s.pixels.x - 30 * k, s.pixels.y - 30 * k}), &badge.GetObject());
  EXPECT_EQ(ui.ObjectAtScreen({s.pixels.x - 5 * k, s.pixels.y - 5 * k}), nullptr)
      << "the inset corner is outside every element";
  // A tap at the reference point of the button's centre lands on it on every screen.
  Vec2 reference = ui.ScreenToReference(okRect.Center());
  EXPECT_EQ(ui.ObjectAt(reference), &ok.GetObject());
}

INSTANTIATE_TEST_SUITE_P(Screens, Layout3, ::testing::ValuesIn(kScreens),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiTest, ReferencePointsMapToTheCentredReferenceArea) {
  ui.SetScreenSize({2340, 1080});
  Vec2 centre = ui.ReferenceToScreen({640, 360});
  EXPECT_NEAR(centre.x, 1170, 1e-3f);
  EXPECT_NEAR(centre.y, 540, 1e-3f);
  Vec2 corner = ui.ReferenceToScreen({0, 0});
  EXPECT_NEAR(corner.x, (2340 - 1920) / 2.0f, 1e-3f);
  EXPECT_NEAR(corner.y, 0, 1e-3f);
  Vec2 back = ui.ScreenToReference(ui.ReferenceToScreen({100, 700}));
  EXPECT_NEAR(back.x, 100, 1e-3f);
  EXPECT_NEAR(back.y, 700, 1e-3f);
}

TEST_F(UiTest, MatchWidthOrHeightBlendsInLogSpace) {
  Canvas& c = *canvas.GetComponent<Canvas>();
  c.scaleMode = CanvasScaleMode::MatchWidthOrHeight;
  c.matchWidthOrHeight = 0.0f;
  EXPECT_NEAR(c.ScaleFor({2560, 1080}), 2.0f, 1e-5f);
  c.matchWidthOrHeight = 1.0f;
  EXPECT_NEAR(c.ScaleFor({2560, 1080}), 1.5f, 1e-5f);
  c.matchWidthOrHeight = 0.5f;
  EXPECT_NEAR(c.ScaleFor({2560, 1080}), std::sqrt(3.0f), 1e-5f);
  EXPECT_GT(c.ScaleFor({0, 0}), 0.0f) << "a minimised window keeps a usable scale";
}

TEST_F(UiTest, ObjectScaleActsAboutThePivotDownTheChain) {
  Object& panel = MakePanel(canvas, "Panel", Layout::At(kBottomLeft, {400, 200}, {100, 100}));
  panel.GetComponent<RectTransform>()->pivot = {0, 0};  // scale about the bottom-left corner
  Image& icon = MakeImage(panel, "Icon", Layout::Centered({100, 100}));
  panel.GetTransform().SetLocalScale({2, 2, 1});
  icon.GetObject().GetTransform().SetLocalScale({0.5f, 0.5f, 1});

  // The canvas rect ignores scale; the screen rect has both: panel doubled from (100, 100),
  // icon halved about its own centre (at panel-local 200, 100 -> screen 500, 300).
  ExpectRectNear(icon.GetObject().GetComponent<RectTransform>()->CanvasRect(), 250, 150, 100, 100);
  ExpectRectNear(icon.GetObject().GetComponent<RectTransform>()->ScreenRect(), 450, 250, 100, 100);
  ExpectRectNear(panel.GetComponent<RectTransform>()->ScreenRect(), 100, 100, 800, 400);
}

TEST_F(UiTest, StretchKeepsInsetsWhateverThePivot) {
  Object& o = MakeGroup(canvas, "G");
  auto* rt = o.GetComponent<RectTransform>();
  for (Vec2 pivot : {Vec2{0, 0}, Vec2{0.5f, 0.5f}, Vec2{1, 0.25f}}) {
    rt->pivot = pivot;
    rt->StretchToParent(10, 20, 30, 40);
    ExpectRectNear(rt->CanvasRect(), 10, 20, 1240, 660);
  }
  rt->Place({1, 0}, {50, 60}, {-5, 5}, {1, 0});
  ExpectRectNear(rt->CanvasRect(), 1225, 5, 50, 60);
}

TEST_F(UiTest, ColumnAndRowCentreTheirItems) {
  Object& a = MakeGroup(canvas, "A", Layout::Column(0, 3, {300, 100}, 20));
  Object& c = MakeGroup(canvas, "C", Layout::Column(2, 3, {300, 100}, 20));
  ExpectRectNear(a.GetComponent<RectTransform>()->CanvasRect(), 490, 360 + 120 - 50, 300, 100);
  ExpectRectNear(c.GetComponent<RectTransform>()->CanvasRect(), 490, 360 - 120 - 50, 300, 100);
  Object& r = MakeGroup(canvas, "R", Layout::Row(1, 2, {200, 80}, 40));
  ExpectRectNear(r.GetComponent<RectTransform>()->CanvasRect(), 640 + 20, 320, 200, 80);
}

}  // namespace
}  // namespace sr
