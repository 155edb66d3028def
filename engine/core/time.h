#pragma once
// The engine clock: frame deltas (scaled and unscaled), time scale, the fixed physics step,
// the game clock and the frame count.

#include <cstdint>

namespace sr {

class Time {
 public:
  /// Seconds of scaled time this frame; inside a physics step, the fixed step.
  float DeltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
  float UnscaledDeltaTime() const { return unscaledDeltaTime_; }
  /// Seconds per physics step (0.02 s: 50 Hz).
  float FixedDeltaTime() const { return fixedDeltaTime_; }
  /// Scale of game time against real time; 0 freezes physics, routines and delayed calls.
  float TimeScale() const { return timeScale_; }
  void SetTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }
  /// Scaled seconds since the engine started (the game clock).
  double GameTime() const { return time_; }
  /// Unscaled seconds since the engine started.
  double UnscaledTime() const { return unscaledTime_; }
  /// Frames begun since the engine started; the first frame is 1.
  int64_t FrameCount() const { return frameCount_; }
  /// Frames per second the loop aims at; -1 for as fast as the platform allows.
  int TargetFrameRate() const { return targetFrameRate_; }
  void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
  bool InFixedStep() const { return inFixedStep_; }

  // Engine loop only.
  void BeginFrame(float unscaledDelta);
  void SetInFixedStep(bool in) { inFixedStep_ = in; }

 private:
  float deltaTime_ = 0.0f;
  float unscaledDeltaTime_ = 0.0f;
  float fixedDeltaTime_ = 0.02f;
  float timeScale_ = 1.0f;
  double time_ = 0.0;
  double unscaledTime_ = 0.0;
  int64_t frameCount_ = 0;
  int targetFrameRate_ = -1;
  bool inFixedStep_ = false;
};

/// Turns scaled frame time into whole physics steps: clock in, steps and interpolation out.
class FixedStepClock {
 public:
  explicit FixedStepClock(float step = 0.02f, int maxStepsPerFrame = 8)
      : step_(step), maxSteps_(maxStepsPerFrame) {}
  /// Adds `scaledDelta` seconds and returns how many steps are due now (capped; the rest of an
  /// overlong frame is dropped so a stall never snowballs).
  int Advance(float scaledDelta);
  /// Fraction of a step left over, in [0, 1): for smoothing poses between steps.
  float Alpha() const { return float(accumulator_ / step_); }
  float Step() const { return step_; }

 private:
  float step_;
  int maxSteps_;
  double accumulator_ = 0.0;
};

}  // namespace sr
