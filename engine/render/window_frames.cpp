/*
 * Runs the windowed loop one frame at a time: RunFrame() checks for the end and informs the pacer,
 * then RunFrameNow() pumps events, works out the time step and advances the engine.
 */
#include "engine/render/window_frames.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/render/window.h"

namespace sr {

WindowFrames::WindowFrames(Engine& engine, Window& window, const WindowLoopOptions& options)
    : engine_(engine), window_(window), options_(options) {}

bool WindowFrames::Finished() const {
  // A negative maxFrames sets no limit.
  return engine_.QuitRequested() || (options_.maxFrames >= 0 && frames_ >= options_.maxFrames);
}

double WindowFrames::WaitTime(double now) {
  pacer_.SetTargetFps(engine_.GetTime().TargetFrameRate());
  return pacer_.WaitTime(now);
}

bool WindowFrames::RunFrame(double now) {
  if (Finished()) return false;
  pacer_.FrameStarted(now);
  RunFrameNow(now);
  return !engine_.QuitRequested();
}

void WindowFrames::RunFrameNow(double now) {
  window_.PumpEvents(engine_);
  if (engine_.QuitRequested()) return;
  if (last_ < 0.0) last_ = now;
  // A positive fixedDelta replaces the clock; otherwise a long stall is cut to maxDelta. The first
  // frame measures 0.
  float dt = options_.fixedDelta > 0.0f ? options_.fixedDelta
                                        : std::min(float(now - last_), options_.maxDelta);
  last_ = now;
  engine_.Frame(dt);
  ++frames_;
}

}  // namespace sr
