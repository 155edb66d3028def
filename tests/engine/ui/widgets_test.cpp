/*
 * Checks the limits and change events of fill images, sliders and toggles. The clamp test needs
 * only a bare Image; the others build widgets on the fixture's canvas and never run a frame. Fills
 * are read back from the draw list, while slider and toggle events are recorded by listeners, so a
 * silent change shows as a gap in the record.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "tests/engine/ui/ui_test_fixture.h"

namespace sr {
namespace {

TEST(ImageFill, FillAmountIsClamped) {
  Image im;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    float in, out;
  } cases[] = {
      {0.5f, 0.5f}, {-0.2f, 0.0f}, {1.7f, 1.0f},   {0.0f, 0.0f},
      {1.0f, 1.0f}, {nan, 0.0f},   {-1e30f, 0.0f}, {std::numeric_limits<float>::infinity(), 1.0f}};
  for (const auto& c : cases) {
    im.SetFillAmount(c.in);
    EXPECT_EQ(im.FillAmount(), c.out) << "in " << c.in;
  }
}

TEST_F(UiTest, FillBarsCarryTheirFillIntoTheDrawList) {
  // The track's bottom edge is at 720 - 20 - 30 = 670 with y pointing up; an inset of 3 per side
  // makes the fill 294 by 24 at (23, 673).
  Image& damage = MakeFillBar(canvas, "Damage", Layout::At(kTopLeft, {300, 30}, {20, -20}));
  Image& gauge = MakeImage(canvas, "Gauge", Layout::Centered({120, 120}));
  gauge.fillMethod = FillMethod::Radial360;
  gauge.fillOrigin = 2;
  gauge.fillClockwise = false;
  damage.SetFillAmount(1.0f - 5 * 0.1667f);
  gauge.SetFillAmount(-3.0f);
  const UiQuad* bar = nullptr;
  const UiQuad* dial = nullptr;
  for (const UiQuad& q : ui.BuildDrawList().Quads()) {
    if (q.source == &damage.GetObject()) bar = &q;
    if (q.source == &gauge.GetObject()) dial = &q;
  }
  ASSERT_TRUE(bar && dial);
  EXPECT_EQ(bar->fillMethod, FillMethod::Horizontal);
  EXPECT_NEAR(bar->fillAmount, 0.1665f, 1e-5f);
  // The bar's fill sits inside its track, which draws first.
  ExpectRectNear(bar->rect, 23, 720 - 20 - 30 + 3, 294, 24);
  EXPECT_EQ(dial->fillMethod, FillMethod::Radial360);
  EXPECT_EQ(dial->fillAmount, 0.0f);
  EXPECT_EQ(dial->fillOrigin, 2);
  EXPECT_FALSE(dial->fillClockwise);
  // The point lies inside both the track and its fill.
  EXPECT_EQ(ui.ObjectAt({100, 685}), nullptr) << "bars never block touches";
}

TEST_F(UiTest, SliderClampsRoundsAndReportsChanges) {
  Slider& s = MakeSlider(canvas, "S", Layout::Centered({400, 40}), 2, 6, 3);
  std::vector<float> seen;
  s.onValueChanged.AddListener([&](float v) { seen.push_back(v); });
  EXPECT_FLOAT_EQ(s.Value(), 3.0f) << "the builder sets the value silently";
  EXPECT_FLOAT_EQ(s.NormalizedValue(), 0.25f);
  s.SetValue(3.0f);  // unchanged: no event
  s.SetValue(10.0f);
  s.SetValue(-1.0f);
  // Halfway through 2..6 is 2 + 0.5 * 4 = 4.
  s.SetNormalizedValue(0.5f);
  s.wholeNumbers = true;
  s.SetValue(4.6f);
  // NaN falls to the minimum, 2, and still counts as a change from 5.
  s.SetValue(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(seen, (std::vector<float>{6, 2, 4, 5, 2}));
  s.SetValueWithoutNotify(6);
  EXPECT_EQ(seen.size(), 5u);
  // The silent setter must still move the fill: 6 is the maximum, so the anchor reaches 1.
  EXPECT_FLOAT_EQ(s.fillRect->anchorMax.x, 1.0f);
}

TEST_F(UiTest, ToggleReportsOnlyRealChanges) {
  Toggle& t = MakeToggle(canvas, "T", "Sound", Layout::Centered({300, 60}), true);
  std::vector<bool> seen;
  t.onValueChanged.AddListener([&](bool on) { seen.push_back(on); });
  EXPECT_TRUE(t.IsOn());
  EXPECT_TRUE(t.graphic->ActiveSelf());
  t.SetIsOn(true);
  t.SetIsOn(false);
  t.SetIsOnWithoutNotify(true);
  EXPECT_TRUE(t.graphic->ActiveSelf());
  EXPECT_TRUE(t.Click());
  // Two false events in a row, because the switch back to true between them was silent.
  EXPECT_EQ(seen, (std::vector<bool>{false, false}));
  t.interactable = false;
  EXPECT_FALSE(t.Click());
  EXPECT_FALSE(t.IsOn());
}

}  // namespace
}  // namespace sr
