/*
 * Paces, pumps events and steps the engine once per turn, all on one steady clock that starts with
 * the loop.
 */
#include "engine/render/render_loop.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/core/engine.h"
#include "engine/render/frame_pacer.h"
#include "engine/render/window.h"

namespace sr {

long long RunWindowLoop(Engine& engine, Window& window, const WindowLoopOptions& options) {
  using Clock = std::chrono::steady_clock;
  auto start = Clock::now();
  auto seconds = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
  FramePacer pacer;
  double last = seconds();
  long long frames = 0;
  while (!engine.QuitRequested() && (options.maxFrames < 0 || frames < options.maxFrames)) {
    pacer.SetTargetFps(engine.GetTime().TargetFrameRate());
    if (double wait = pacer.WaitTime(seconds()); wait > 0.0)
      std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    // Read again after the sleep, so that the time spent waiting counts towards this frame's step.
    double now = seconds();
    pacer.FrameStarted(now);
    window.PumpEvents(engine);
    // A quit raised by the events ends the loop before another frame is run or counted.
    if (engine.QuitRequested()) break;
    float dt = options.fixedDelta > 0.0f ? options.fixedDelta
                                         : std::min(float(now - last), options.maxDelta);
    last = now;
    engine.Frame(dt);
    ++frames;
  }
  return frames;
}

}  // namespace sr
