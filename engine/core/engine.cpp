/*
 * Drives the frame loop over the persistent scene, the active scene and the subsystems. Within
 * each scene phase the persistent scene goes first, then the active one. Requested destruction and
 * scene loads are applied only after rendering, before the subsystems' EndFrame.
 */
#include "engine/core/engine.h"

#include <algorithm>

namespace sr {

// time_ is declared before routines_, so it is already constructed when passed here.
Engine::Engine()
    : routines_(time_), clock_(0.02f), scenes_(std::make_unique<SceneManager>(*this)) {}

Engine::~Engine() {
  // Scenes first: their teardown callbacks may still reach services and subsystems.
  scenes_.reset();
}

void Engine::AddSubsystem(Subsystem& subsystem) { subsystems_.push_back(&subsystem); }

void Engine::RemoveSubsystem(Subsystem& subsystem) { std::erase(subsystems_, &subsystem); }

void Engine::Frame(float unscaledDelta) {
  time_.BeginFrame(unscaledDelta);
  input_.BeginFrame();
  for (Subsystem* s : subsystems_) s->BeginFrame(*this);

  Scene& persistent = scenes_->Persistent();
  // Re-read the active scene at every phase: nothing switches it mid-frame, but keep the
  // reference honest.
  persistent.RunPendingStarts();
  scenes_->Active().RunPendingStarts();

  // A result of 0 skips the physics phase for this frame; several steps all run before the one
  // Update.
  int steps = clock_.Advance(time_.DeltaTime());
  for (int i = 0; i < steps; ++i) {
    time_.SetInFixedStep(true);
    persistent.DispatchFixedUpdate();
    scenes_->Active().DispatchFixedUpdate();
    for (Subsystem* s : subsystems_) s->FixedStep(*this, clock_.Step());
    time_.SetInFixedStep(false);
    // Starts left pending by the step run now, ahead of the next step or Update.
    persistent.RunPendingStarts();
    scenes_->Active().RunPendingStarts();
  }

  persistent.DispatchUpdate();
  scenes_->Active().DispatchUpdate();
  routines_.Tick();
  persistent.RunPendingStarts();
  scenes_->Active().RunPendingStarts();
  persistent.DispatchLateUpdate();
  scenes_->Active().DispatchLateUpdate();

  for (Subsystem* s : subsystems_) s->Render(*this, clock_.Alpha());

  persistent.ApplyDestruction(time_.GameTime());
  scenes_->Active().ApplyDestruction(time_.GameTime());
  scenes_->ApplyPendingLoad();
  for (Subsystem* s : subsystems_) s->EndFrame(*this);
}

void Engine::RunFrames(int count, float delta) {
  for (int i = 0; i < count && !quit_; ++i) Frame(delta);
}

void Engine::RunSeconds(float seconds, float delta, int maxFrames) {
  double end = time_.GameTime() + seconds;
  // The 1e-9 margin avoids an extra frame when rounding leaves the sum just short of the end;
  // maxFrames bounds the loop if game time stands still.
  for (int i = 0; i < maxFrames && time_.GameTime() < end - 1e-9 && !quit_; ++i) Frame(delta);
}

}  // namespace sr
