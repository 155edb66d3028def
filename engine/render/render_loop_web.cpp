#include "engine/render/render_loop.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include "engine/core/log.h"
#include "engine/render/window_frames.h"

namespace sr {
namespace {

double Seconds() {
  return emscripten_get_now() / 1000.0;
}

void AnimationFrame(void* arg) {
  auto& frames = *static_cast<WindowFrames*>(arg);
  const double now = Seconds();
  // Animation frames come at the display's rate, a little early or late; the game's target
  // may be lower. One due within a few milliseconds runs now: waiting would cost a whole
  // display frame.
  constexpr double kEarlyEnough = 0.004;
  if (frames.WaitTime(now) > kEarlyEnough) return;
  if (!frames.RunFrame(now)) {
    emscripten_cancel_main_loop();
    Log::Info("The game loop has ended; the page stays as it is");
  }
}

EM_BOOL VisibilityChanged(int, const EmscriptenVisibilityChangeEvent* event, void* arg) {
  // A hidden page gets no animation frames: the window's "hidden" event (queued by SDL's own
  // listener, which runs first) reaches the game in this frame, so a level pauses now.
  if (event->hidden) static_cast<WindowFrames*>(arg)->RunFrameNow(Seconds());
  return EM_FALSE;
}

}  // namespace

WindowLoopTraits GetWindowLoopTraits() {
  return {.returnsAtOnce = true, .canQuit = false};
}

long long RunWindowLoop(Engine& engine, Window& window, const WindowLoopOptions& options) {
  // Lives as long as the page, like the engine and window it drives.
  auto* frames = new WindowFrames(engine, window, options);
  emscripten_set_visibilitychange_callback(frames, EM_FALSE, VisibilityChanged);
  emscripten_set_main_loop_arg(AnimationFrame, frames, 0, EM_FALSE);
  return 0;
}

}  // namespace sr
