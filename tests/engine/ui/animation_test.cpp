/*
 * Tests UI clips by triggering them, letting frames pass and reading the results where they take
 * effect: the screen rect, the hit test, the draw list and the active flag. The fixture's banner
 * carries three clips on one UiAnimation, and SetTrigger picks one by name. Time moves only
 * through Seconds() and Frame(), so the checks made right after a trigger see the clip's start
 * values.
 */
#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/ui_animation.h"
#include "tests/engine/ui/ui_test_fixture.h"

namespace sr {
namespace {

class Animations : public UiTest {
 protected:
  // A 200x100 image at the centre with a pop clip, a fade clip and a slide clip.
  void SetUp() override {
    Image& im = MakeImage(canvas, "Banner", Layout::Centered({200, 100}));
    banner = &im.GetObject();
    UiClip pop;
    pop.name = "Pop";
    pop.duration = 0.5f;
    pop.animateScale = true;
    pop.scaleFrom = 0.5f;
    pop.scaleTo = 1.0f;
    UiClip fade;
    fade.name = "Fade";
    fade.duration = 0.5f;
    fade.animateAlpha = true;
    fade.alphaFrom = 1.0f;
    fade.alphaTo = 0.0f;
    fade.deactivateAtEnd = true;
    UiClip slide;
    slide.name = "Slide";
    slide.duration = 0.5f;
    slide.animateOffset = true;
    slide.offsetFrom = {-300, 0};
    anim = &AddClip(*banner, pop);
    anim->clips.push_back(fade);
    anim->clips.push_back(slide);
    Frame();
  }
  void Seconds(float s) { engine.RunSeconds(s, 1.0f / 60.0f); }
  Rect ScreenRect() { return banner->GetComponent<RectTransform>()->ScreenRect(); }
  // Rebuilds the draw list on each call. Zero means either a transparent quad or no quad from the
  // banner at all.
  float DrawnAlpha() {
    for (const UiQuad& q : ui.BuildDrawList().Quads())
      if (q.source == banner) return q.color.a;
    return 0.0f;
  }

  // Both are set in SetUp() and only point at objects made through the canvas; the fixture does
  // not delete them.
  Object* banner = nullptr;
  UiAnimation* anim = nullptr;
};

TEST_F(Animations, TriggerPlaysFromTheInitialStateAndPopScalesTheHitArea) {
  anim->SetTrigger("Pop");
  EXPECT_TRUE(anim->IsPlaying());
  EXPECT_EQ(anim->CurrentClip(), "Pop");
  // The full rect spans 540 to 740 by 310 to 410 around the centre (640, 360). At scale 0.5 it
  // shrinks about that centre to 100x50, starting at (590, 335).
  ExpectRectNear(ScreenRect(), 590, 335, 100, 50);  // the first state at once
  // Half size at the start: a point inside the full rect but outside the half one misses.
  EXPECT_EQ(ui.ObjectAt({560, 360}), nullptr);
  EXPECT_EQ(ui.ObjectAt({620, 360}), banner);
  Seconds(0.25f);
  // Halfway, a straight line from 0.5 to 1 would give 0.75; the wide bounds leave room for another
  // curve.
  float mid = banner->GetTransform().LocalScale().x;
  EXPECT_GT(mid, 0.6f);
  EXPECT_LT(mid, 0.9f);
  // Brings the total to 0.55 s, just past the clip's 0.5 s.
  Seconds(0.3f);
  EXPECT_FALSE(anim->IsPlaying());
  ExpectRectNear(ScreenRect(), 540, 310, 200, 100);
  EXPECT_EQ(ui.ObjectAt({560, 360}), banner);

  // Setting the trigger again restarts from the start values.
  anim->SetTrigger("Pop");
  EXPECT_FLOAT_EQ(banner->GetTransform().LocalScale().x, 0.5f);
  Seconds(0.2f);
  anim->Restart();
  EXPECT_FLOAT_EQ(banner->GetTransform().LocalScale().x, 0.5f);
  EXPECT_EQ(anim->CurrentClip(), "Pop");

  anim->SetTrigger("NoSuchClip");
  EXPECT_EQ(anim->CurrentClip(), "Pop") << "unknown triggers change nothing";
}

TEST_F(Animations, FadeDimsEverythingUnderItAndCanDeactivate) {
  Text& caption = MakeText(*banner, "Caption", "HELLO", Layout::Fill());
  anim->SetTrigger("Fade");
  Seconds(0.25f);
  float a = DrawnAlpha();
  EXPECT_GT(a, 0.2f);
  EXPECT_LT(a, 0.8f);
  // Counting the runs keeps the loop from passing when the caption was not drawn at all. The list
  // read here is the one DrawnAlpha() has just built.
  int captions = 0;
  for (const UiTextRun& t : ui.DrawList().Texts()) {
    if (t.source != &caption.GetObject()) continue;
    EXPECT_FLOAT_EQ(t.color.a, a);
    ++captions;
  }
  EXPECT_EQ(captions, 1);
  Seconds(0.3f);
  EXPECT_FALSE(banner->ActiveSelf());
  EXPECT_EQ(ui.ObjectAt({640, 360}), nullptr);

  // Enabled again, the image draws at the alpha the clip ended with until a trigger restarts
  // it; Restart replays the last clip from its initial state.
  banner->SetActive(true);
  anim->Restart();
  EXPECT_FLOAT_EQ(anim->Alpha(), 1.0f);
  EXPECT_FLOAT_EQ(DrawnAlpha(), 1.0f);
}

TEST_F(Animations, SlideMovesFromTheLaidOutPosition) {
  anim->SetTrigger("Slide");
  // The start offset of -300 moves the left edge from 540 to 240. The clip sets no end offset and
  // comes to rest at the laid-out place.
  ExpectRectNear(ScreenRect(), 240, 310, 200, 100);
  Seconds(0.6f);
  ExpectRectNear(ScreenRect(), 540, 310, 200, 100);
  anim->SetTrigger("Slide");  // offsets are from the original layout, not from the end
  ExpectRectNear(ScreenRect(), 240, 310, 200, 100);
}

TEST_F(Animations, PlayOnEnableRestartsEachTimeAndTimeScaleFreezesUnlessUnscaled) {
  Object& page = MakeGroup(canvas, "Page");
  UiAnimation& pop = AddClip(page, PopInClip());
  // The page was already active when the clip was added, so it is switched off and on to cause an
  // enable. The clip then starts at alpha 0 and scale 0.7, without any trigger.
  page.SetActive(false);
  page.SetActive(true);
  EXPECT_EQ(pop.CurrentClip(), "Enable");
  EXPECT_FLOAT_EQ(pop.Alpha(), 0.0f);
  Seconds(0.5f);
  EXPECT_FALSE(pop.IsPlaying());
  EXPECT_NEAR(page.GetTransform().LocalScale().x, 1.0f, 1e-5f);
  page.SetActive(false);
  page.SetActive(true);
  EXPECT_TRUE(pop.IsPlaying());
  EXPECT_NEAR(page.GetTransform().LocalScale().x, 0.7f, 1e-5f);

  engine.GetTime().SetTimeScale(0.0f);
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_TRUE(pop.IsPlaying()) << "a paused game holds scaled animations";
  // The flag takes effect on a clip already playing: it carries on from where the zero time scale
  // held it and ends within 30 frames.
  pop.unscaledTime = true;
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_FALSE(pop.IsPlaying());
}

TEST_F(Animations, LoopingPulseKeepsPlaying) {
  Button& cta = MakeButton(canvas, "Go", "GO", Layout::Centered({200, 80}, {0, -200}));
  UiAnimation& pulse = AddClip(cta.GetObject(), PulseClip("Pulse", false));
  pulse.SetTrigger("Pulse");
  // The two bounds work together: no frame may exceed 1.06, and at least one of the 150 must pass
  // 1.05, so the pulse really gets close to its peak.
  float biggest = 1.0f;
  for (int i = 0; i < 150; ++i) {
    Frame();
    biggest = std::max(biggest, cta.GetObject().GetTransform().LocalScale().x);
    EXPECT_LE(cta.GetObject().GetTransform().LocalScale().x, 1.06f + 1e-5f);
  }
  EXPECT_TRUE(pulse.IsPlaying());
  EXPECT_GT(biggest, 1.05f);
  // A looping clip has no end of its own, so Stop() is what ends it here.
  pulse.Stop();
  EXPECT_FALSE(pulse.IsPlaying());
}

TEST_F(Animations, FlashOverlayWaitsHiddenAndNeverBlocks) {
  Button& b = MakeButton(canvas, "B", "B", Layout::Centered({100, 100}, {0, 200}));
  UiAnimation& flash = MakeFlashOverlay(canvas, "FadeRed");
  Frame();
  const Object* red = &flash.GetObject();
  auto drawn = [&] {
    for (const UiQuad& q : ui.BuildDrawList().Quads())
      if (q.source == red) return q.color.a;
    return 0.0f;
  };
  EXPECT_EQ(drawn(), 0.0f);
  // The button's centre lies at 360 + 200 = 560. The overlay was added to the same canvas after
  // it, yet the hit test must still find the button.
  EXPECT_EQ(ui.ObjectAt({640, 560}), &b.GetObject());
  flash.SetTrigger("Fade");
  Seconds(0.3f);
  EXPECT_GT(drawn(), 0.5f);
  Seconds(0.4f);
  EXPECT_FALSE(flash.IsPlaying());
  EXPECT_EQ(drawn(), 0.0f);
  // Unlike the banner after its Fade clip, the overlay stays active and is merely transparent once
  // the flash is over.
  EXPECT_TRUE(red->ActiveSelf());
}

}  // namespace
}  // namespace sr
