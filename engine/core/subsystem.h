#pragma once
// A part of the engine that the frame loop drives: physics, rendering, audio, UI events.
// Subsystems run in the order they were added.

namespace sr {

class Engine;

class Subsystem {
 public:
  virtual ~Subsystem() = default;
  /// After input is read, before the physics steps.
  virtual void BeginFrame(Engine& /*engine*/) {}
  /// Once per physics step, after the FixedUpdate callbacks; `dt` is the fixed step.
  virtual void FixedStep(Engine& /*engine*/, float /*dt*/) {}
  /// After the LateUpdate callbacks; `alpha` is the fraction of a physics step left over.
  virtual void Render(Engine& /*engine*/, float /*alpha*/) {}
  /// At the very end of the frame, after destruction and any scene switch.
  virtual void EndFrame(Engine& /*engine*/) {}
};

}  // namespace sr
