/*
 * Connects coroutine waits to the scheduler. Each awaiter records in the shared RoutineState what
 * the routine waits for, then suspends; the scheduler later tests that record and resumes it. The
 * promise's scheduler must be set before the body runs, because the waits read it.
 */
#include "engine/core/routine.h"

#include <cstdio>
#include <exception>

#include "engine/core/routine_scheduler.h"

namespace sr {

void Routine::promise_type::unhandled_exception() {
  // Routines are per-frame code: an exception escaping one is a programmer error.
  std::fputs("fatal: exception escaped a timed routine\n", stderr);
  std::terminate();
}

std::suspend_always Routine::promise_type::yield_value(std::any value) {
  state->lastValue = std::move(value);
  state->wait = RoutineState::Wait::Frame;
  state->frame = scheduler->CurrentFrame();
  return {};
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (handle_) handle_.destroy();
    handle_ = o.handle_;
    o.handle_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

// Takes the state along with the frame, since the child may finish and lose its frame before
// await_suspend looks at `done`.
Routine::Awaiter Routine::operator co_await() && {
  Handle h = Release();
  return Awaiter{h, h ? h.promise().state : nullptr};
}

bool Routine::Awaiter::await_suspend(Handle parent) {
  RoutineScheduler* s = parent.promise().scheduler;
  auto& ps = *parent.promise().state;
  s->StartChild(child, parent.promise().owner);
  if (childState->done) return false;  // finished without waiting: carry on at once
  // Recorded only after the child has run, so a child finishing at once does not make Finish
  // resume this parent as well.
  ps.wait = RoutineState::Wait::Child;
  ps.child = childState;
  return true;
}

const std::any& RoutineHandle::LastValue() const {
  static const std::any kEmpty;
  return state_ ? state_->lastValue : kEmpty;
}

void RoutineHandle::Awaiter::await_suspend(Routine::Handle h) const {
  auto& s = *h.promise().state;
  s.wait = RoutineState::Wait::Child;
  s.child = state;
}

void WaitSeconds::await_suspend(Routine::Handle h) const {
  auto& s = *h.promise().state;
  s.wait = RoutineState::Wait::Seconds;
  s.until = h.promise().scheduler->Now() + double(seconds);
}

void NextFrame::await_suspend(Routine::Handle h) const {
  auto& s = *h.promise().state;
  s.wait = RoutineState::Wait::Frame;
  // The frame number keeps a routine started during Tick from resuming in that same pass: stored
  // at frame 7, it is due at 8.
  s.frame = h.promise().scheduler->CurrentFrame();
}

void WaitUntil::await_suspend(Routine::Handle h) const {
  auto& s = *h.promise().state;
  s.wait = RoutineState::Wait::Until;
  s.predicate = predicate;
}

}  // namespace sr
