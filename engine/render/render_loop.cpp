/*
 * Drives the engine on the calling thread until the frame source finishes or refuses a frame,
 * sleeping whenever the next one is not yet due.
 */
#include "engine/render/render_loop.h"

#include <chrono>
#include <thread>

#include "engine/render/window_frames.h"

namespace sr {

WindowLoopTraits GetWindowLoopTraits() {
  return {};
}

long long RunWindowLoop(Engine& engine, Window& window, const WindowLoopOptions& options) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  auto seconds = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
  WindowFrames frames(engine, window, options);
  while (!frames.Finished()) {
    if (double wait = frames.WaitTime(seconds()); wait > 0.0)
      std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    // Reads the clock again, since the sleep took time.
    if (!frames.RunFrame(seconds())) break;
  }
  return frames.Frames();
}

}  // namespace sr
