#pragma once
// The windowed main loop: pump the window's events into the engine, run one engine frame
// (the renderer presents at its end), wait for the engine's target frame rate
// (Time::TargetFrameRate; vsync may also hold swaps to the display's rate).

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

/// Runs frames until quit or maxFrames; returns the number of frames run.
long long RunWindowLoop(Engine& engine, Window& window, const WindowLoopOptions& options = {});

}  // namespace sr
