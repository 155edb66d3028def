// The UI drawn through the GL renderer on SDL's offscreen driver; skipped where there is no GL
// (failed where SKYRAMP_REQUIRE_GL is set).
// Set SKYRAMP_UI_SCREENSHOT to a .png path to keep the picture.

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/gl_backend.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "engine/ui/ui_canvas2d_adapter.h"
#include "engine/ui/ui_style.h"
#include "engine/ui/ui_system.h"
#include "tests/support/gl_fixture.h"

namespace sr {
namespace {

Vec4 PixelAt(const std::vector<uint8_t>& rgba, int width, Vec2 p) {
  size_t i = (size_t(p.y) * size_t(width) + size_t(p.x)) * 4;
  return Vec4(rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]) / 255.0f;
}

void ExpectColorNear(Vec4 got, Vec4 want, const char* what) {
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[c], want[c], 0.02f) << what << " channel " << c;
}

TEST(UiScreenshot, ButtonColourAtItsCentreAndItsPressedTint) {
  Engine engine;
  WindowOptions options;
  options.width = 1280;
  options.height = 720;
  options.resizable = false;
  test::GlScreen screen = test::OpenGlScreen(options);
  SKYRAMP_REQUIRE_SCREEN(screen);
  Renderer& renderer = *screen.renderer;
  renderer.Install(engine);
  UiSystem ui(engine);
  UiCanvas2DAdapter adapter(renderer);
  ui.SetDrawTarget(&adapter);

  // A small menu page: backdrop panel, title, a green play button and a blue one beside it.
  Object& canvas = MakeCanvas(engine.Scenes().Active());
  Object& page = MakePanel(canvas, "MainPanel", Layout::Fill(40, 40, 40, 40));
  MakeText(page, "Title", "SKYRAMP", Layout::At(kTopCenter, {800, 120}, {0, -30}), UiFont::kTitle,
           UiPalette::kGold);
  Button& play =
      MakeButton(page, "Play", "PLAY", Layout::Centered({360, 110}, {0, -20}), UiPalette::kSuccess);
  MakeButton(page, "Garage", "GARAGE", Layout::Centered({300, 90}, {0, -160}),
             UiPalette::kSecondary);
  Image& bar = MakeFillBar(page, "Fuel", Layout::At(kBottomLeft, {300, 28}, {30, 30}));
  bar.SetFillAmount(0.6f);
  engine.Frame(1.0f / 60.0f);
  engine.Frame(1.0f / 60.0f);
  EXPECT_EQ(ui.ScreenSize(), renderer.ScreenSize()) << "the UI follows the window";

  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  ASSERT_TRUE(renderer.ReadScreen(rgba, w, h));
  ASSERT_EQ(w, int(ui.ScreenSize().x));
  Rect face = play.GetObject().GetComponent<RectTransform>()->ScreenRect();
  // Left of the label, inside the face: the button's own colour.
  Vec2 probe{face.x + 20, face.Center().y};
  ExpectColorNear(PixelAt(rgba, w, probe), UiPalette::kSuccess, "normal");
  // Just below the face: its darker lip.
  Vec4 lip = PixelAt(rgba, w, {face.Center().x, face.y - 3});
  EXPECT_LT(lip.g, UiPalette::kSuccess.g - 0.1f);

  ui.HandlePointer(0, face.Center(), TouchPhase::Began);
  engine.Frame(1.0f / 60.0f);
  ASSERT_TRUE(renderer.ReadScreen(rgba, w, h));
  ExpectColorNear(PixelAt(rgba, w, probe), UiPalette::kSuccess * play.pressedColor, "pressed");
  ui.HandlePointer(0, face.Center(), TouchPhase::Ended);
  engine.Frame(1.0f / 60.0f);

  if (const char* keep = std::getenv("SKYRAMP_UI_SCREENSHOT")) renderer.SaveScreenshot(keep);
  ui.SetDrawTarget(nullptr);
}

}  // namespace
}  // namespace sr
