#pragma once
// The windowed main loop: pump the window's events into the engine, run one engine frame
// (the renderer presents at its end), wait for the engine's target frame rate
// (Time::TargetFrameRate; vsync may also hold swaps to the display's rate).
//
// On desktops the loop runs inside RunWindowLoop. In the browser the page's animation frames
// drive it: RunWindowLoop starts it and returns at once, the loop runs on with the page, and
// a page that is hidden gets one more frame at once so the game can pause.

namespace sr {

class Engine;
class Window;

struct WindowLoopOptions {
  /// Stop after this many frames; negative runs until the engine is asked to quit.
  long long maxFrames = -1;
  /// Seconds per frame given to the engine; 0 uses the real clock.
  float fixedDelta = 0.0f;
  /// Real frame times are capped here, so a stall (a dragged window) is not a huge step.
  float maxDelta = 0.25f;
};

/// What the platform's loop does beyond running frames.
struct WindowLoopTraits {
  /// RunWindowLoop returns while the game goes on (the browser): the engine, the window and
  /// all they use must then live as long as the process.
  bool returnsAtOnce = false;
  /// The game can end its own process (a browser page cannot close itself).
  bool canQuit = true;
};

/// The traits of this build's loop.
WindowLoopTraits GetWindowLoopTraits();

/// Runs frames until quit or maxFrames; returns the number of frames run (0 when the loop
/// returns at once and runs on).
long long RunWindowLoop(Engine& engine, Window& window, const WindowLoopOptions& options = {});

}  // namespace sr
