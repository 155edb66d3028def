/*
 * Tests small parts that need no menu scene: the frame rate display, the car cycler, the
 * conversions between screen and reference layout, and the button that opens a scene by name. Key
 * tests go through the input queue and whole frames, as a real key press would, and then look at
 * which car is visible. The display is checked twice, once through its pure functions and once
 * through the draw list of a UiSystem with a fixed screen size.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/log.h"
#include "engine/input/key.h"
#include "engine/ui/ui_system.h"
#include "menus/app_controller_qx.h"
#include "menus/cycle_cars_alternative.h"
#include "menus/fsp_display.h"
#include "menus/ui_controller.h"
#include "tests/menus/menus_fixture.h"

namespace sr::testing {
namespace {

class OverlaysTest : public MenusFixture {
 protected:
  /// Presses `key` for one frame and releases it the next.
  void Tap(Key key) {
    // The release needs a frame of its own, so that the next Tap of the same key is seen as a new
    // press.
    engine.GetInput().QueueKey(key, true);
    engine.Frame(kFrame);
    engine.GetInput().QueueKey(key, false);
    engine.Frame(kFrame);
  }
  // Expects `cars` to be empty, so it is called once in a test. The cars are created visible, and
  // the component's start has to reduce them to one.
  CycleCarsAlternative& MakeCycler(int count) {
    Object& root = Make("Cars");
    for (int i = 0; i < count; ++i) cars.push_back(&Make("Car" + std::to_string(i), &root));
    CycleCarsAlternative& c = root.AddComponent<CycleCarsAlternative>();
    c.cars = cars;
    engine.Frame(kFrame);  // Start
    return c;
  }
  // Returns the index of the visible car or -1 when there is none; a second visible car is
  // recorded as a failure.
  int Shown() const {
    int shown = -1;
    for (size_t i = 0; i < cars.size(); ++i)
      if (cars[i]->ActiveSelf()) {
        EXPECT_EQ(shown, -1) << "two cars shown";
        shown = int(i);
      }
    return shown;
  }
  std::vector<Object*> cars;
};

TEST_F(OverlaysTest, FrameRateColourBands) {
  struct Case {
    float fps;
    float frameDelta;
    Vec4 color;
  };
  // The cases sit on the edges of the bands: below 10 is slow, from 10 to below 30 fair, from 30
  // on fast. A frame time of 0 means paused, whatever the rate says.
  const Case cases[] = {
      {5.0f, 0.2f, FSPDisplay::kSlow},    {9.99f, 0.1f, FSPDisplay::kSlow},
      {10.0f, 0.1f, FSPDisplay::kFair},   {29.9f, 0.03f, FSPDisplay::kFair},
      {30.0f, 0.033f, FSPDisplay::kFast}, {144.0f, 0.007f, FSPDisplay::kFast},
      {60.0f, 0.0f, FSPDisplay::kPaused},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FSPDisplay::ColorFor(c.fps, c.frameDelta), c.color) << c.fps;
  EXPECT_EQ(FSPDisplay::kFair, Vec4(1.0f, 0.92f, 0.016f, 1.0f));
}

TEST_F(OverlaysTest, SteadyTwentyFiveFramesASecondReadsInYellowAtTwoPercentOfTheScreen) {
  UiSystem ui(engine);
  ui.SetScreenSize({1920.0f, 1080.0f});
  FSPDisplay& fps = Make("Fps").AddComponent<FSPDisplay>();
  // Frames of 0.04 s are 25 a second or 40 ms each, and 300 of them give the reading time to
  // settle.
  engine.RunFrames(300, 0.04f);
  EXPECT_EQ(fps.Label(), "25.0 fps (40.0 ms)");
  // Two percent of 1080 is 21.6, which is cut down to 21.
  EXPECT_EQ(FSPDisplay::LabelSize(1080), 21);
  const UiDrawList& list = ui.DrawList();
  ASSERT_EQ(list.Texts().size(), 1u);
  const UiTextRun& run = list.Texts()[0];
  EXPECT_EQ(list.TextOf(run), "25.0 fps (40.0 ms)");
  EXPECT_FLOAT_EQ(run.fontSize, 21.0f);
  EXPECT_FLOAT_EQ(run.rect.height, 21.0f);
  EXPECT_FLOAT_EQ(run.rect.x, 20.0f);
  // The y axis points up here, so the top edge of the label is y plus height, 1060 on a screen
  // 1080 high.
  EXPECT_FLOAT_EQ(run.rect.y + run.rect.height, 1080.0f - 20.0f) << "20 px below the top";
  EXPECT_EQ(run.color, FSPDisplay::kFair);

  // With the time scale at 0 the scaled frame time becomes 0, which selects the paused colour even
  // though real frames go on.
  engine.GetTime().SetTimeScale(0.0f);
  engine.Frame(0.04f);
  ASSERT_EQ(ui.DrawList().Texts().size(), 1u);
  EXPECT_EQ(ui.DrawList().Texts()[0].color, FSPDisplay::kPaused) << "invisible while paused";
}

TEST_F(OverlaysTest, SpaceCyclesThroughTheCarsFromTheSceneIndex) {
  MakeCycler(3);
  // Before a key is pressed the cycler shows car 2, its own starting index. In a list of three
  // that is the last, so the first Space wraps round to 0.
  EXPECT_EQ(Shown(), 2);
  std::vector<int> seen;
  for (int i = 0; i < 4; ++i) {
    Tap(Key::Space);
    seen.push_back(Shown());
  }
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 0}));
}

TEST_F(OverlaysTest, NumberRowPicksACarAndAnIndexPastTheListChangesNothing) {
  CycleCarsAlternative& c = MakeCycler(5);
  Tap(Key::Num1);
  EXPECT_EQ(Shown(), 0);
  Tap(Key::Num5);
  EXPECT_EQ(Shown(), 4);
  // Num9 stands for index 8 and the right bracket for 13. Both lie past the five cars, so the car
  // shown and `carNumber` stay at 4.
  Tap(Key::Num9);
  EXPECT_EQ(Shown(), 4);
  EXPECT_EQ(c.carNumber, 4);
  Tap(Key::RightBracket);
  EXPECT_EQ(Shown(), 4);
}

TEST_F(OverlaysTest, EveryPickKeyHasItsIndex) {
  // Fourteen cars make the highest pick, index 13 on the right bracket, a valid one.
  CycleCarsAlternative& c = MakeCycler(14);
  const std::pair<Key, int> keys[] = {{Key::Num0, 9},          {Key::Minus, 10},
                                      {Key::Equals, 11},       {Key::LeftBracket, 12},
                                      {Key::RightBracket, 13}, {Key::Num2, 1}};
  for (auto [key, index] : keys) {
    Tap(key);
    EXPECT_EQ(Shown(), index) << KeyName(key);
    EXPECT_EQ(c.carNumber, index);
  }
}

TEST_F(OverlaysTest, ReferenceLayoutConversions) {
  // The results fit a reference layout of 1280 by 720: on a 1920 by 1080 screen both axes scale by
  // 1.5, so 640 becomes 960 and 360 becomes 540. The R functions divide by the same factor.
  EXPECT_FLOAT_EQ(AppController_QX::getMWidth(640.0f, 1920.0f), 960.0f);
  EXPECT_FLOAT_EQ(AppController_QX::getRWidth(960.0f, 1920.0f), 640.0f);
  EXPECT_FLOAT_EQ(AppController_QX::getMHeight(360.0f, 1080.0f), 540.0f);
  EXPECT_FLOAT_EQ(AppController_QX::getRHeight(540.0f, 1080.0f), 360.0f);
  UiSystem ui(engine);
  ui.SetScreenSize({1920.0f, 1080.0f});
  // The forms that take the engine get the screen size from the UiSystem made above, so it has to
  // exist first.
  EXPECT_FLOAT_EQ(AppController_QX::getMWidth(engine, 640.0f), 960.0f);
  EXPECT_FLOAT_EQ(AppController_QX::getRHeight(engine, 540.0f), 360.0f);

  // The null entry must be skipped, not followed.
  std::vector<Object*> buttons = {&Make("A"), &Make("B"), nullptr};
  AppController_QX::ButtonsOff(buttons, false);
  EXPECT_FALSE(buttons[0]->ActiveSelf());
  EXPECT_FALSE(buttons[1]->ActiveSelf());
  AppController_QX::ButtonsOff(buttons, true);
  EXPECT_TRUE(buttons[1]->ActiveSelf());
}

TEST_F(OverlaysTest, PlayOpensTheSampleScene) {
  UIController& ui = Make("Ui").AddComponent<UIController>();
  {
    // An unregistered scene name ends in a logged error, and the same component can be used again
    // once the scene exists, as the second Play shows.
    Log::Capture log;
    ui.Play();
    engine.Frame(kFrame);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Scene \"SampleScene\" is not registered"));
  }
  engine.Scenes().Register(5, "SampleScene", [](Scene& s) { s.CreateObject("Sample"); });
  ui.Play();
  engine.Frame(kFrame);
  EXPECT_EQ(ActiveScene().Name(), "SampleScene");
}

}  // namespace
}  // namespace sr::testing
