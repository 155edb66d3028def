// The window's event pump (keys, pointer, fingers, focus, F11, quit), the windowed loop, and
// what happens without a display.

#include <SDL.h>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/render/render_loop.h"
#include "tests/support/gl_fixture.h"

namespace sr::test {
namespace {

// Each test pushes SDL events onto SDL's own queue and calls Step(), so the window's real pump is
// what turns them into input. The expected positions show a window of 320 by 240.
class WindowEvents : public GlFixture {
 protected:
  // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a negative
  // number on error, so the check is against exactly 1. The ASSERT leaves Push, not the calling
  // test.
  static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  static SDL_Event Key(SDL_Keycode key, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    return e;
  }
  // Filled through e.button, so it suits button events alone. The state field stays 0 for presses
  // too: the type carries the difference. `which` names the mouse, and SDL_TOUCH_MOUSEID there
  // marks an event SDL derived from a finger.
  static SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    return e;
  }
  // SDL gives finger positions as fractions of the window from the top left, not as pixels.
  static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  }
  // Pumping comes first, so that the frame already sees what was pushed. The other order would
  // show each event one Step later.
  void Step() {
    window_->PumpEvents(engine_);
    engine_.Frame(1 / 60.0f);
  }
  Input& input() { return engine_.GetInput(); }
};

TEST_F(WindowEvents, KeysReachInputAndF11TogglesFullscreen) {
  Push(Key(SDLK_a, true));
  Push(Key(SDLK_LEFT, true));
  Step();
  EXPECT_TRUE(input().GetKeyDown(sr::Key::A));
  EXPECT_TRUE(input().GetKey(sr::Key::Left));
  // Left gets no release, so letting go of A must not disturb it.
  Push(Key(SDLK_a, false));
  Step();
  EXPECT_TRUE(input().GetKeyUp(sr::Key::A));
  EXPECT_TRUE(input().GetKey(sr::Key::Left));

  ASSERT_FALSE(window_->Fullscreen());
  // Press and release arrive in one pump. The frame must still report the press, though the key is
  // up again by the time it runs.
  Push(Key(SDLK_F11, true));
  Push(Key(SDLK_F11, false));
  Step();
  EXPECT_TRUE(window_->Fullscreen());
  EXPECT_TRUE(input().GetKeyDown(sr::Key::F11));
  // The release above makes this a new press, which toggles back to windowed.
  Push(Key(SDLK_F11, true));
  Step();
  EXPECT_FALSE(window_->Fullscreen());
}

TEST_F(WindowEvents, MouseIsTheFirstTouchAndFingersAreFurtherTouches) {
  Push(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20));
  Step();
  EXPECT_TRUE(input().PointerDown());
  // SDL counts y down from the top: 240 - 20 = 220.
  EXPECT_EQ(input().PointerPosition(), glm::vec2(10, 220));  // from the bottom left
  ASSERT_EQ(input().TouchCount(), 1);
  EXPECT_EQ(input().Touches()[0].id, 0);
  // Mouse events SDL makes up from fingers are ignored: fingers come as finger events.
  Push(Mouse(SDL_MOUSEBUTTONUP, 10, 20, SDL_TOUCH_MOUSEID));
  Step();
  EXPECT_TRUE(input().PointerHeld());
  Push(Mouse(SDL_MOUSEBUTTONUP, 10, 20));
  Step();
  EXPECT_TRUE(input().PointerUp());

  // SDL's ids, 100 and 200 here, are not the ones the game sees: the second finger is looked up
  // below as touch 1. The first one drives the pointer, at 0.5 * 320 = 160 and 0.5 * 240 = 120.
  Push(Finger(SDL_FINGERDOWN, 100, 0.5f, 0.5f));
  Push(Finger(SDL_FINGERDOWN, 200, 0.25f, 0.75f));
  Step();
  EXPECT_TRUE(input().PointerDown());
  EXPECT_EQ(input().PointerPosition(), glm::vec2(160, 120));
  ASSERT_EQ(input().TouchCount(), 2);
  const Touch* second = nullptr;
  for (const Touch& t : input().Touches())
    if (t.id == 1) second = &t;
  ASSERT_TRUE(second);
  // 0.25 * 320 = 80 across; 0.75 down from the top leaves 0.25 * 240 = 60 from the bottom.
  EXPECT_EQ(second->position, glm::vec2(80, 60));
  EXPECT_EQ(second->phase, TouchPhase::Began);
  Push(Finger(SDL_FINGERUP, 200, 0.25f, 0.75f));
  Push(Finger(SDL_FINGERUP, 100, 0.5f, 0.5f));
  Step();
  EXPECT_TRUE(input().PointerUp());
  for (const Touch& t : input().Touches()) EXPECT_EQ(t.phase, TouchPhase::Ended);
}

TEST_F(WindowEvents, FocusLossIsLoggedTheGameRunsOnAndKeysAreLetGo) {
  Push(Key(SDLK_UP, true));
  Step();
  ASSERT_TRUE(input().GetKey(sr::Key::Up));
  Log::Capture log;
  SDL_Event lost{};
  lost.type = SDL_WINDOWEVENT;
  lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  Push(lost);
  int64_t frames = engine_.GetTime().FrameCount();
  Step();
  Step();
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Window lost focus; the game keeps running"));
  EXPECT_FALSE(window_->HasFocus());
  EXPECT_FALSE(input().HasFocus()) << "the game hears of it";
  EXPECT_EQ(engine_.GetTime().FrameCount(), frames + 2);
  // No SDL_KEYUP was pushed, so the loss of focus itself must release the key.
  EXPECT_FALSE(input().GetKey(sr::Key::Up));
  SDL_Event gained = lost;
  gained.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  Push(gained);
  Step();
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Window regained focus"));
  EXPECT_TRUE(input().HasFocus());
  EXPECT_FALSE(engine_.QuitRequested());
}

// Minimised, or a page in a hidden browser tab: the game hears it as the background, and a
// finger held then is let go.
TEST_F(WindowEvents, AHiddenWindowIsTheBackgroundUntilShownAgain) {
  Push(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f));
  Step();
  ASSERT_TRUE(input().PointerHeld());
  Log::Capture log;
  SDL_Event hidden{};
  hidden.type = SDL_WINDOWEVENT;
  hidden.window.event = SDL_WINDOWEVENT_HIDDEN;
  Push(hidden);
  Push(hidden);  // a repeat changes nothing
  Step();
  EXPECT_EQ(log.Count("Window hidden"), 1);
  EXPECT_FALSE(input().HasFocus());
  EXPECT_TRUE(input().FocusLost()) << "the frame it happens in says so";
  EXPECT_FALSE(input().PointerHeld()) << "the held finger is let go";
  SDL_Event shown = hidden;
  shown.window.event = SDL_WINDOWEVENT_SHOWN;
  Push(shown);
  Step();
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Window shown again"));
  EXPECT_TRUE(input().HasFocus());
  // Shown again without focus (behind another window) is still not the game's turn.
  Push(hidden);
  // Hidden, focus lost and shown all arrive in one pump. The window ends visible but unfocused,
  // and being visible is not enough for HasFocus().
  SDL_Event lost = hidden;
  lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  Push(lost);
  Push(shown);
  Step();
  EXPECT_FALSE(input().HasFocus());
}

TEST_F(WindowEvents, TheLoopRunsFramesUntilQuit) {
  WindowLoopOptions options;
  options.maxFrames = 5;
  options.fixedDelta = 0.02f;
  EXPECT_EQ(RunWindowLoop(engine_, *window_, options), 5);
  EXPECT_EQ(engine_.GetTime().FrameCount(), 5);
  // Five frames of 0.02 s make 0.1 s; the tolerance covers 0.02f not being exactly 0.02.
  EXPECT_NEAR(engine_.GetTime().GameTime(), 0.1, 1e-6);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  options.maxFrames = -1;
  // The quit is already queued, so the loop has to notice it before its first frame: 0 frames run.
  EXPECT_EQ(RunWindowLoop(engine_, *window_, options), 0);
  EXPECT_TRUE(engine_.QuitRequested());
}

TEST(WindowWithoutDisplay, SaysSoAndPointsToHeadless) {
  unsetenv("SDL_VIDEODRIVER");
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  Log::Capture log;
  std::unique_ptr<Window> w = Window::Create();
  // A machine may offer SDL a driver that needs none of these variables; there is nothing to check
  // then.
  if (w) GTEST_SKIP() << "this machine has a display driver: " << w->VideoDriver();
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].text.find("--headless"), std::string::npos) << log.Lines()[0].text;
  // rfind with position 0 can match at the very start alone, which makes this a "starts with"
  // test.
  EXPECT_EQ(log.Lines()[0].text.rfind("No display", 0), 0u) << log.Lines()[0].text;
}

TEST(WindowWithoutDisplay, ADriverWithoutGlIsAClearError) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  Log::Capture log;
  EXPECT_FALSE(Window::Create());
  ASSERT_FALSE(log.Lines().empty());
  EXPECT_NE(log.Lines()[0].text.find("\"dummy\" video driver"), std::string::npos)
      << log.Lines()[0].text;
}

}  // namespace
}  // namespace sr::test
