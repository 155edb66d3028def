/*
 * Builds small UI trees, runs frames and checks the draw list that comes out: its back-to-front
 * order, sizes in screen pixels, tints, and what is left out. Quads and texts sit in separate
 * arrays, and the command list holds the order between them. The tests read the list from the UI
 * system or through Capture, a draw target that counts frames. State set on an object shows once
 * the list is built again, so checks follow a Frame or BuildDrawList.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "tests/engine/ui/ui_test_fixture.h"

namespace sr {
namespace {

// Keeps what Render handed over, as a render adapter would draw it.
class Capture : public UiDrawTarget {
 public:
  void DrawUi(const UiDrawList& list, Vec2 screen) override {
    ++frames;
    lastScreen = screen;
    texts.clear();
    // Copies each text into its own string, so that the checks can still read it after the list
    // has been rebuilt.
    for (const UiTextRun& t : list.Texts()) texts.emplace_back(list.TextOf(t));
    quads = int(list.Quads().size());
  }
  int frames = 0;
  Vec2 lastScreen{0, 0};
  std::vector<std::string> texts;
  int quads = 0;
};

TEST_F(UiTest, DrawListIsBackToFrontWithStateTintsAndShadows) {
  // The reference is 1280x720: 2340 / 1280 is 1.83 and 1080 / 720 is 1.5, and the smaller ratio
  // wins.
  ui.SetScreenSize({2340, 1080});  // scale 1.5
  Object& panel = MakePanel(canvas, "Panel", Layout::Centered({800, 500}));
  Button& play =
      MakeButton(panel, "Play", "PLAY", Layout::Centered({300, 100}), UiPalette::kSuccess);
  Frame();
  const UiDrawList& list = ui.DrawList();
  ASSERT_EQ(list.Commands().size(), 4u);  // panel, button lip, button, label
  const UiQuad& body = list.Quads()[0];
  const UiQuad& lip = list.Quads()[1];
  const UiQuad& face = list.Quads()[2];
  EXPECT_EQ(body.source, &panel);
  EXPECT_EQ(face.source, &play.GetObject());
  EXPECT_EQ(list.Commands()[3].kind, UiDrawKind::Text);
  // Sizes in screen pixels: the canvas scale applies to radii, offsets and font sizes.
  EXPECT_FLOAT_EQ(body.cornerRadius, UiMetrics::kPanelRadius * 1.5f);
  EXPECT_FLOAT_EQ(face.rect.width, 450.0f);
  EXPECT_FLOAT_EQ(lip.rect.y, face.rect.y - UiMetrics::kLip * 1.5f);
  EXPECT_EQ(face.color, UiPalette::kSuccess);
  const UiTextRun& label = list.Texts()[0];
  EXPECT_EQ(list.TextOf(label), "PLAY");
  EXPECT_TRUE(label.bold);
  EXPECT_FLOAT_EQ(label.fontSize, UiFont::kButton * 1.5f);
  EXPECT_FLOAT_EQ(label.outlineWidth, 3.0f);

  // Pressed and disabled states tint the button face, not the label.
  ui.HandlePointer(0, face.rect.Center(), TouchPhase::Began);
  Frame();
  EXPECT_EQ(ui.DrawList().Quads()[2].color, UiPalette::kSuccess * play.pressedColor);
  ui.HandlePointer(0, face.rect.Center(), TouchPhase::Ended);
  play.interactable = false;
  Frame();
  EXPECT_EQ(ui.DrawList().Quads()[2].color, UiPalette::kSuccess * play.disabledColor);
  EXPECT_EQ(ui.DrawList().Texts()[0].color, UiPalette::kText);
}

TEST_F(UiTest, LabelsLastOneFrameAndStorageIsReused) {
  Capture capture;
  ui.SetDrawTarget(&capture);
  ui.SetScreenSize({1920, 1080});
  MakeText(canvas, "Title", "SKYRAMP", Layout::TopBar(100));
  Frame();
  EXPECT_EQ(capture.texts, (std::vector<std::string>{"SKYRAMP"}));
  EXPECT_EQ(capture.lastScreen, Vec2(1920, 1080));

  // The frame-rate overlay: a label at (20, 20) from the top-left, 2 * h / 100 pixels high.
  const int s = 2 * 1080 / 100;
  // Integer division makes s 21, not 21.6. y grows upwards, so r.y is the label's lower edge: 1080
  // - 20 - 21 = 1039.
  Rect r = ui.TopLeftRect(20, 20, 1920, float(s));
  EXPECT_FLOAT_EQ(r.y, 1080 - 20 - s);
  const void* quads = nullptr;
  const void* texts = nullptr;
  for (int frame = 0; frame < 100; ++frame) {
    ui.Label(r, "60.0 fps (16.7 ms)", float(s), {0, 1, 0, 1});
    Frame();
    ASSERT_EQ(capture.texts.size(), 2u);
    EXPECT_EQ(capture.texts[1], "60.0 fps (16.7 ms)") << "labels draw over the canvases";
    // The pointers are taken in the second pass, when a list with the label has already been built
    // once; finding them unchanged after the last pass shows that both arrays kept their storage.
    if (frame == 1) {
      quads = ui.DrawList().Quads().data();
      texts = ui.DrawList().Texts().data();
    }
  }
  EXPECT_EQ(ui.DrawList().Quads().data(), quads);
  EXPECT_EQ(ui.DrawList().Texts().data(), texts);
  const UiTextRun& fps = ui.DrawList().Texts()[1];
  EXPECT_FLOAT_EQ(fps.fontSize, 21.0f);
  EXPECT_EQ(fps.alignment, TextAlign::UpperLeft);
  Frame();
  EXPECT_EQ(capture.texts.size(), 1u) << "not asked for again: gone";
  // 1 frame before the loop, 100 in it and 1 after.
  EXPECT_EQ(capture.frames, 102);
  // Capture is a local while ui belongs to the fixture, so the pointer must go before the function
  // returns.
  ui.SetDrawTarget(nullptr);
}

TEST_F(UiTest, HiddenAndEmptyThingsDrawNothing) {
  MakeImage(canvas, "Clear", Layout::Fill(), UiPalette::kClear);
  MakeText(canvas, "Empty", "", Layout::Fill());
  Object& off = MakePanel(canvas, "Off");
  MakeText(off, "Inside", "hidden", Layout::Fill());
  off.SetActive(false);
  EXPECT_TRUE(ui.BuildDrawList().Empty());
  // The clear image still takes touches (an invisible hit area).
  EXPECT_EQ(ui.ObjectAt({10, 10})->Name(), "Clear");
  // A disabled canvas drops out of hit testing and of Canvases(), although its object stays
  // active.
  canvas.GetComponent<Canvas>()->SetEnabled(false);
  EXPECT_EQ(ui.ObjectAt({10, 10}), nullptr);
  EXPECT_TRUE(ui.Canvases().empty());
}

}  // namespace
}  // namespace sr
