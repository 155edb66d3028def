#include "engine/core/time.h"

#include <algorithm>

namespace sr {

void Time::BeginFrame(float unscaledDelta) {
  // A frame longer than a third of a second (a stall, a debugger) counts as one third.
  unscaledDelta = std::clamp(unscaledDelta, 0.0f, 1.0f / 3.0f);
  unscaledDeltaTime_ = unscaledDelta;
  deltaTime_ = unscaledDelta * timeScale_;
  unscaledTime_ += unscaledDelta;
  time_ += deltaTime_;
  ++frameCount_;
}

int FixedStepClock::Advance(float scaledDelta) {
  accumulator_ += scaledDelta;
  // Tolerate float noise so 50 frames of 0.02 s make exactly 50 steps.
  int steps = int((accumulator_ + 1e-7) / step_);
  accumulator_ -= steps * double(step_);
  if (accumulator_ < 0.0) accumulator_ = 0.0;
  if (steps > maxSteps_) steps = maxSteps_;
  return std::max(steps, 0);
}

}  // namespace sr
