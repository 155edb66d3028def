/*
 * Forwards routine and delayed-call requests to the engine's scheduler, passing this behaviour as
 * the owner except in StopRoutine, which goes by the handle alone.
 */
#include "engine/core/behaviour.h"

#include "engine/core/engine.h"

namespace sr {

RoutineHandle Behaviour::StartRoutine(Routine routine) {
  return GetEngine().Routines().Start(std::move(routine), this);
}

void Behaviour::StopRoutine(const RoutineHandle& handle) { GetEngine().Routines().Stop(handle); }

void Behaviour::StopAllRoutines() { GetEngine().Routines().StopAll(this); }

void Behaviour::CancelInvoke(const char* name) { GetEngine().Routines().CancelInvokes(this, name); }

bool Behaviour::IsInvoking(const char* name) const {
  return GetEngine().Routines().IsInvoking(this, name);
}

// A repeat of 0 is what Invoke passes for a single call.
void Behaviour::InvokeImpl(std::function<void()> fn, float seconds, float repeat,
                           const char* name) {
  GetEngine().Routines().Invoke(this, std::move(fn), seconds, repeat, name);
}

}  // namespace sr
