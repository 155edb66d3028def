/*
 * Drives buttons, sliders and toggles with touches and checks which element reacts and which
 * events it fires, in what order. Touches go one of two ways: queued in the engine's input and
 * delivered by the next Frame, or sent by ui.TapAt, which does a whole press and release within
 * the call and returns the object it hit. The button events end up in a Recorder log that the
 * tests compare as a sequence. Objects made in a test get a Frame before the first queued touch,
 * so that they have started. The last test builds its own engine to check how the UI system
 * attaches and detaches.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "tests/engine/ui/ui_test_fixture.h"

namespace sr {
namespace {

// Records what a button reports, in order.
struct Recorder {
  std::vector<std::string> log;
  // The listeners keep a pointer to this recorder, so it must stay at the same address while the
  // button can still fire. The name is captured by value and may be a temporary.
  void Watch(Button& b, const std::string& name) {
    b.onPress.AddListener([this, name] { log.push_back(name + ":press"); });
    b.onRelease.AddListener([this, name] { log.push_back(name + ":release"); });
    b.onClick.AddListener([this, name] { log.push_back(name + ":click"); });
  }
};

// Fixture for touch tests. SetUp runs a frame before the test body, so objects made in the body
// are not covered by it and need a Frame of their own. Touch advances a frame per event; to put
// several events into the same frame, queue them on the input directly and call Frame once.
class Events : public UiTest {
 protected:
  void SetUp() override { Frame(); }  // run Start on everything made so far
  // Gives screen pixels, the unit queued touches use, and reads the rect afresh on each call, so
  // it stays right after SetScreenSize.
  Vec2 CentreOf(const Button& b) {
    return b.GetObject().GetComponent<RectTransform>()->ScreenRect().Center();
  }
  // One frame with a touch event queued in sr::Input.
  void Touch(int id, Vec2 at, TouchPhase phase) {
    engine.GetInput().QueueTouch(id, at, phase);
    Frame();
  }
  Recorder rec;
};

TEST_F(Events, FrontMostElementTakesTheTouch) {
  // Two overlapping buttons: the later sibling is on top and is hit first.
  Button& back = MakeButton(canvas, "Back", "B", Layout::Centered({300, 100}));
  // Back spans x 490 to 790 and Front 590 to 890, so x 700 lies on both buttons and x 520 on Back
  // alone.
  Button& front = MakeButton(canvas, "Front", "F", Layout::Centered({300, 100}, {100, 0}));
  rec.Watch(back, "back");
  rec.Watch(front, "front");
  Frame();
  EXPECT_EQ(ui.TapAt({700, 360}), &front.GetObject()) << "overlap: the later sibling";
  EXPECT_EQ(ui.TapAt({520, 360}), &back.GetObject()) << "only the back one there";
  EXPECT_EQ(rec.log, (std::vector<std::string>{"front:press", "front:release", "front:click",
                                               "back:press", "back:release", "back:click"}));

  // A higher-sortOrder canvas is on top even though it was made first... and a later one
  // with a lower order sits underneath.
  canvas.GetComponent<Canvas>()->sortOrder = 5;
  // Order 0 puts this canvas below the first one, which now has 5. Its panel is still hit at (100,
  // 100), because a canvas takes touches through its elements, not through its own empty area.
  Object& under = MakeCanvas(scene(), "Under", 0);
  Object& cover = MakePanel(under, "Cover");
  EXPECT_EQ(ui.ObjectAt({700, 360}), &front.GetObject());
  EXPECT_EQ(ui.ObjectAt({100, 100}), &cover);
}

TEST_F(Events, InactiveAndNonRaycastOverlaysDoNotBlock) {
  Button& play = MakeButton(canvas, "Play", "PLAY", Layout::Centered({300, 100}));
  rec.Watch(play, "play");
  // The panel has no button on it, yet it swallows the tap: the front-most raycast target gets the
  // touch, and nothing is passed on to what lies behind.
  Object& overlay = MakePanel(canvas, "Overlay");
  Frame();
  EXPECT_EQ(ui.TapAt({640, 360}), &overlay) << "an active panel on top blocks";
  EXPECT_TRUE(rec.log.empty());

  overlay.SetActive(false);
  EXPECT_EQ(ui.TapAt({640, 360}), &play.GetObject());
  EXPECT_EQ(rec.log.back(), "play:click");

  overlay.SetActive(true);
  // The overlay stays active here; it is merely skipped by the hit test, so the tap goes through
  // to the button.
  overlay.GetComponent<Image>()->raycastTarget = false;
  rec.log.clear();
  EXPECT_EQ(ui.TapAt({640, 360}), &play.GetObject()) << "a see-through flash never blocks";
  EXPECT_EQ(rec.log.back(), "play:click");

  overlay.GetComponent<Image>()->raycastTarget = true;
  overlay.GetComponent<Image>()->SetEnabled(false);
  EXPECT_EQ(ui.TapAt({640, 360}), &play.GetObject()) << "a disabled image neither";
}

TEST_F(Events, DisabledButtonDoesNotClickButStillBlocks) {
  Button& behind = MakeButton(canvas, "Behind", "", Layout::Centered({400, 200}));
  Button& locked = MakeButton(canvas, "Locked", "LOCKED", Layout::Centered({300, 100}));
  rec.Watch(behind, "behind");
  rec.Watch(locked, "locked");
  locked.interactable = false;
  Frame();
  // TapAt returns what was hit, not what reacted, so a locked button is still reported although it
  // fires nothing. Click() reports by its result whether the click took place.
  EXPECT_EQ(ui.TapAt({640, 360}), &locked.GetObject());
  EXPECT_FALSE(locked.Click());
  Touch(0, CentreOf(locked), TouchPhase::Began);
  EXPECT_FALSE(locked.IsPressed());
  Touch(0, CentreOf(locked), TouchPhase::Ended);
  EXPECT_TRUE(rec.log.empty()) << "neither the locked button nor the one behind it reacts";
  EXPECT_TRUE(ui.IsPointerOverUi(0));

  // Tinted as disabled; back to normal once usable again.
  EXPECT_EQ(locked.targetGraphic->tint, locked.disabledColor);
  // Setting the flag does not touch the tint; the next Frame updates it. Click() from code then
  // fires onClick alone, without the press and release a finger would cause.
  locked.interactable = true;
  Frame();
  EXPECT_EQ(locked.targetGraphic->tint, locked.normalColor);
  EXPECT_TRUE(locked.Click());
  EXPECT_EQ(rec.log, (std::vector<std::string>{"locked:click"}));

  // An inactive button: no click from code either.
  locked.GetObject().SetActive(false);
  EXPECT_FALSE(locked.Click());
}

TEST_F(Events, ClickListenersAddAndRemove) {
  Button& b = MakeButton(canvas, "B", "B", Layout::Centered({300, 100}));
  int first = 0, second = 0;
  int id1 = b.onClick.AddListener([&] { ++first; });
  b.onClick.AddListener([&] { ++second; });
  ui.TapAt({640, 360});
  // Removal goes by the id that AddListener returned. The first tap counts for both listeners, the
  // second only for the one left, and the third for neither: first ends at 1, second at 2.
  b.onClick.RemoveListener(id1);
  ui.TapAt({640, 360});
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);
  b.onClick.RemoveAllListeners();
  ui.TapAt({640, 360});
  EXPECT_EQ(second, 2);
}

TEST_F(Events, HoldButtonPressesAndReleasesWithTheFinger) {
  Button& gas = MakeButton(canvas, "Gas", "GAS", Layout::At(kBottomRight, {200, 200}, {-20, 20}));
  Button& brake =
      MakeButton(canvas, "Brake", "BRAKE", Layout::At(kBottomLeft, {200, 200}, {20, 20}));
  rec.Watch(gas, "gas");
  rec.Watch(brake, "brake");
  // Scale 1.5 makes each pedal 300 pixels wide, with gas centred at (2160, 180). The move by 10
  // pixels below therefore stays well inside it.
  ui.SetScreenSize({2340, 1080});
  Frame();

  // Press and hold for several frames, then lift over it: press, release and a click.
  Touch(3, CentreOf(gas), TouchPhase::Began);
  EXPECT_TRUE(gas.IsPressed());
  EXPECT_EQ(ui.Events().PressedButton(3), &gas);
  // No touch events are queued here: a finger that rests still must keep the button pressed from
  // frame to frame.
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_TRUE(gas.IsPressed());
  EXPECT_EQ(gas.targetGraphic->tint, gas.pressedColor);
  Touch(3, CentreOf(gas) + Vec2(10, 10), TouchPhase::Moved);
  EXPECT_TRUE(gas.IsPressed()) << "a small move stays on the pedal";
  Touch(3, CentreOf(gas), TouchPhase::Ended);
  EXPECT_FALSE(gas.IsPressed());
  EXPECT_EQ(rec.log, (std::vector<std::string>{"gas:press", "gas:release", "gas:click"}));

  // Two fingers on two pedals at once, then one slides off its pedal: it lets go at once,
  // without a click, and does not grab the empty screen it slid onto.
  rec.log.clear();
  // Both touches are queued before a single Frame, so that the two presses arrive together and
  // each finger has to keep its own button.
  engine.GetInput().QueueTouch(1, CentreOf(gas), TouchPhase::Began);
  engine.GetInput().QueueTouch(2, CentreOf(brake), TouchPhase::Began);
  Frame();
  EXPECT_TRUE(gas.IsPressed());
  EXPECT_TRUE(brake.IsPressed());
  // The middle of the screen, off both pedals: brake covers x 30 to 330 and gas x 2010 to 2310.
  Touch(2, {1170, 540}, TouchPhase::Moved);
  EXPECT_FALSE(brake.IsPressed());
  EXPECT_TRUE(gas.IsPressed());
  Touch(2, CentreOf(brake), TouchPhase::Moved);
  EXPECT_FALSE(brake.IsPressed()) << "sliding back does not press again";
  engine.GetInput().QueueTouch(1, CentreOf(gas), TouchPhase::Ended);
  engine.GetInput().QueueTouch(2, CentreOf(brake), TouchPhase::Ended);
  Frame();
  // Brake has no click and no second release, although finger 2 was lifted over it: its press was
  // already over once it slid off.
  EXPECT_EQ(rec.log, (std::vector<std::string>{"gas:press", "brake:press", "brake:release",
                                               "gas:release", "gas:click"}));
}

TEST_F(Events, HeldButtonLetsGoWhenHiddenOrCanceled) {
  Button& gas = MakeButton(canvas, "Gas", "GAS", Layout::Centered({200, 200}));
  rec.Watch(gas, "gas");
  Frame();
  Touch(0, CentreOf(gas), TouchPhase::Began);
  // Hiding the object releases the button within this call, before any frame runs. A listener can
  // thus stop what it started on press even if the finger is still down.
  gas.GetObject().SetActive(false);  // a pause panel replaces the pedals
  EXPECT_EQ(rec.log, (std::vector<std::string>{"gas:press", "gas:release"}));
  gas.GetObject().SetActive(true);
  Touch(0, CentreOf(gas), TouchPhase::Ended);
  EXPECT_EQ(rec.log.size(), 2u) << "the old finger neither clicks nor releases again";

  rec.log.clear();
  Touch(5, CentreOf(gas), TouchPhase::Began);
  Touch(5, CentreOf(gas), TouchPhase::Canceled);
  EXPECT_EQ(rec.log, (std::vector<std::string>{"gas:press", "gas:release"}));

  // Made non-interactable while held: released on the next late update.
  rec.log.clear();
  Touch(6, CentreOf(gas), TouchPhase::Began);
  // Unlike SetActive, this is a plain assignment that fires nothing by itself. The release comes
  // during the next Frame, and lifting the finger afterwards adds no click.
  gas.interactable = false;
  Frame();
  EXPECT_EQ(rec.log, (std::vector<std::string>{"gas:press", "gas:release"}));
  Touch(6, CentreOf(gas), TouchPhase::Ended);
  EXPECT_EQ(rec.log.size(), 2u);
}

TEST_F(Events, TapShorterThanAFrameStillClicks) {
  Button& b = MakeButton(canvas, "B", "B", Layout::Centered({300, 100}));
  rec.Watch(b, "b");
  Frame();
  // Input folds Began and Ended of one frame into a single Ended touch.
  engine.GetInput().QueueTouch(0, {640, 360}, TouchPhase::Began);
  engine.GetInput().QueueTouch(0, {640, 360}, TouchPhase::Ended);
  Frame();
  // The UI sees an Ended touch for a finger it never saw begin, and must still produce the press
  // before the release and the click.
  EXPECT_EQ(rec.log, (std::vector<std::string>{"b:press", "b:release", "b:click"}));
  // The mouse is touch 0.
  rec.log.clear();
  engine.GetInput().QueuePointer({640, 360}, true);
  Frame();
  engine.GetInput().QueuePointer({640, 360}, false);
  Frame();
  EXPECT_EQ(rec.log, (std::vector<std::string>{"b:press", "b:release", "b:click"}));
}

TEST_F(Events, ListenersMayTapAndChangeTheUi) {
  // A button whose click taps another (a tool chaining steps) and hides its own page.
  Object& page = MakeGroup(canvas, "Page");
  Button& first = MakeButton(page, "First", "1", Layout::Centered({200, 100}, {-200, 0}));
  Button& second = MakeButton(canvas, "Second", "2", Layout::Centered({200, 100}, {200, 0}));
  rec.Watch(second, "second");
  // The inner tap runs while the outer one is still inside its click, and the page is hidden
  // before the outer tap has returned. The event code must cope with touches being added and
  // removed, and with the clicked button going inactive, during a listener call.
  first.onClick.AddListener([&] {
    ui.TapAt({840, 360});
    page.SetActive(false);
  });
  // Held fingers elsewhere keep their slots while the taps come and go.
  for (int id = 1; id <= 3; ++id)
    engine.GetInput().QueueTouch(id, {10.0f * id, 700}, TouchPhase::Began);
  Frame();
  EXPECT_EQ(ui.TapAt({440, 360}), &first.GetObject());
  EXPECT_EQ(rec.log, (std::vector<std::string>{"second:press", "second:release", "second:click"}));
  EXPECT_FALSE(page.ActiveSelf());
  EXPECT_EQ(ui.ObjectAt({440, 360}), nullptr);
}

TEST_F(Events, PointerOverUiFollowsEachTouch) {
  MakeButton(canvas, "B", "B", Layout::At(kBottomLeft, {200, 200}));
  Frame();
  EXPECT_FALSE(ui.IsPointerOverUi());
  engine.GetInput().QueueTouch(1, {100, 100}, TouchPhase::Began);
  engine.GetInput().QueueTouch(2, {900, 500}, TouchPhase::Began);
  Frame();
  EXPECT_TRUE(ui.IsPointerOverUi(1));
  EXPECT_FALSE(ui.IsPointerOverUi(2));
  // Without an id the question is whether some touch is over the UI, so finger 1 is enough
  // although finger 2 is not.
  EXPECT_TRUE(ui.IsPointerOverUi());
  EXPECT_FALSE(ui.IsPointerOverUi(7)) << "no such touch";
  engine.GetInput().QueueTouch(1, {900, 100}, TouchPhase::Moved);
  engine.GetInput().QueueTouch(2, {150, 150}, TouchPhase::Moved);
  Frame();
  EXPECT_FALSE(ui.IsPointerOverUi(1));
  EXPECT_TRUE(ui.IsPointerOverUi(2)) << "a touch that started on the game, now over UI";
  // An ended touch is kept for the frame that delivers it and dropped by the following one, hence
  // the two Frame calls with opposite results.
  engine.GetInput().QueueTouch(2, {150, 150}, TouchPhase::Ended);
  Frame();
  EXPECT_TRUE(ui.IsPointerOverUi(2)) << "the frame it ends in still counts";
  Frame();
  EXPECT_FALSE(ui.IsPointerOverUi(2));
  engine.GetInput().ReleaseAll();
  Frame();
  EXPECT_FALSE(ui.IsPointerOverUi());
}

TEST_F(Events, DestroyedButtonWhileHeldIsForgotten) {
  Button& b = MakeButton(canvas, "B", "B", Layout::Centered({300, 100}));
  int clicks = 0;
  b.onClick.AddListener([&] { ++clicks; });
  Frame();
  Touch(0, {640, 360}, TouchPhase::Began);
  b.GetObject().Destroy();
  Frame();
  // The finger outlives the button it pressed. Lifting it must not reach the destroyed object, so
  // the held button has to be forgotten by now.
  Touch(0, {640, 360}, TouchPhase::Ended);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(ui.ObjectAt({640, 360}), nullptr);
}

TEST_F(Events, SliderFollowsTheDragAndToggleFlipsOnRelease) {
  Slider& volume = MakeSlider(canvas, "Volume", Layout::Centered({400, 40}, {0, 100}), 0, 10);
  volume.wholeNumbers = true;
  Toggle& music = MakeToggle(canvas, "Music", "Music", Layout::Centered({300, 60}, {0, -100}));
  std::vector<float> values;
  std::vector<bool> flips;
  volume.onValueChanged.AddListener([&](float v) { values.push_back(v); });
  music.onValueChanged.AddListener([&](bool on) { flips.push_back(on); });
  Frame();

  // Slider spans x 440..840 at y 460.
  Touch(0, {440 + 400 * 0.26f, 460}, TouchPhase::Began);
  EXPECT_TRUE(volume.IsDragging());
  Touch(0, {440 + 400 * 0.74f, 470}, TouchPhase::Moved);
  Touch(0, {2000, 600}, TouchPhase::Moved);  // dragged far off the right end
  Touch(0, {2000, 600}, TouchPhase::Ended);
  EXPECT_FALSE(volume.IsDragging());
  // The range is 0 to 10 in whole steps: 0.26 gives 2.6, rounded to 3, and 0.74 gives 7.4, rounded
  // to 7. The far right is clamped to 10. The drag keeps following the finger outside the slider's
  // rect, and lifting it at an unchanged value reports nothing more.
  EXPECT_EQ(values, (std::vector<float>{3, 7, 10}));
  EXPECT_FLOAT_EQ(volume.Value(), 10.0f);
  // Its fill and handle follow the value.
  EXPECT_FLOAT_EQ(volume.fillRect->anchorMax.x, 1.0f);
  EXPECT_FLOAT_EQ(volume.handleRect->anchorMin.x, 1.0f);

  // Toggle: tapping the label flips it; sliding off before lifting does not.
  ui.TapAt({640 + 100, 260});
  EXPECT_TRUE(music.IsOn());
  EXPECT_TRUE(music.graphic->ActiveSelf());
  // The finger comes back before it lifts, and still nothing flips: leaving the toggle ends the
  // press for good.
  Touch(0, {640, 260}, TouchPhase::Began);
  Touch(0, {640, 600}, TouchPhase::Moved);
  Touch(0, {640, 260}, TouchPhase::Ended);
  EXPECT_TRUE(music.IsOn());
  ui.TapAt({640, 260});
  EXPECT_FALSE(music.IsOn());
  EXPECT_FALSE(music.graphic->ActiveSelf());
  EXPECT_EQ(flips, (std::vector<bool>{true, false}));

  // Not interactable: neither reacts.
  volume.interactable = false;
  music.interactable = false;
  // The left end of the slider, which would set the value to 0 if it reacted.
  ui.TapAt({440, 460});
  ui.TapAt({640, 260});
  EXPECT_FLOAT_EQ(volume.Value(), 10.0f);
  EXPECT_FALSE(music.IsOn());
}

TEST_F(Events, PersistentCanvasSitsOverTheSceneOnesAndOtherScenesAreIgnored) {
  engine.Scenes().Register(0, "Menu", [](Scene& s) {
    Object& c = MakeCanvas(s);
    MakeButton(c, "Play", "PLAY", Layout::Centered({300, 100}));
  });
  // Loading replaces the active scene that holds the fixture's canvas, so that canvas is not used
  // from here on.
  engine.Scenes().LoadSceneNow(0);
  Object& loading = MakeCanvas(engine.Scenes().Persistent(), "Loading");
  Object& panel = MakePanel(loading, "Panel", Layout::Centered({200, 50}));
  Frame();
  // The loading panel covers y 335 to 385 and the button y 310 to 410. At y 360 both are there and
  // the persistent one wins; at y 400 only the button is.
  EXPECT_EQ(ui.ObjectAt({640, 360}), &panel);
  EXPECT_EQ(ui.ObjectAt({640, 400})->Path(), "Canvas/Play");
  loading.SetActive(false);
  EXPECT_EQ(ui.ObjectAt({640, 360})->Path(), "Canvas/Play");
  EXPECT_EQ(ui.Canvases().size(), 1u) << "the old scene's canvas went with it";
}

TEST(UiSystemSetUp, FindsCanvasesMadeBeforeIt) {
  Engine engine;
  Object& canvas = MakeCanvas(engine.Scenes().Active());
  MakePanel(canvas, "Panel");
  {
    UiSystem ui(engine);
    ASSERT_EQ(engine.Service<UiSystem>(), &ui);
    EXPECT_EQ(ui.ObjectAt({640, 360})->Name(), "Panel");
    EXPECT_EQ(ui.Canvases().size(), 1u);
  }
  EXPECT_EQ(engine.Service<UiSystem>(), nullptr) << "gone with it";
  // With no UI system registered, the static lookup falls back to the reference resolution.
  EXPECT_EQ(UiSystem::ScreenSizeOf(engine), UiSystem::kReferenceResolution);
  // Would call into a destroyed object if the UI system had stayed registered with the engine.
  engine.Frame(0.01f);  // no subsystem left behind
}

}  // namespace
}  // namespace sr
