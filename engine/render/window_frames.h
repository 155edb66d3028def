#pragma once
// One frame of the windowed loop at a time, shared by the desktop loop (which sleeps between
// frames) and the browser's (which the page's animation frames call): frame pacing, the
// window's events, the frame's length and the end of the loop.

#include "engine/render/frame_pacer.h"
#include "engine/render/render_loop.h"

namespace sr {

class WindowFrames {
 public:
  WindowFrames(Engine& engine, Window& window, const WindowLoopOptions& options);

  /// Seconds to wait at clock time `now` (seconds, any origin) before the next frame is due.
  double WaitTime(double now);
  /// Pumps the window's events and runs one engine frame at `now`; false (running nothing)
  /// once the loop is over: quit was asked for or maxFrames have run.
  bool RunFrame(double now);
  /// Runs one frame straight away, outside the pacing: the page is being hidden and the game
  /// must see that now (the next animation frame may come much later).
  void RunFrameNow(double now);
  bool Finished() const;
  long long Frames() const { return frames_; }
  Engine& GetEngine() { return engine_; }
  Window& GetWindow() { return window_; }

 private:
  Engine& engine_;
  Window& window_;
  WindowLoopOptions options_;
  FramePacer pacer_;
  double last_ = -1.0;
  long long frames_ = 0;
};

}  // namespace sr
