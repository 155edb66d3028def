/*
 * Owns the frames of started routines and runs them, along with delayed calls. Start and co_await
 * both reach StartChild, which adds an entry and runs it to its first wait; Tick then resumes
 * whatever is due. Finished entries keep their slot with an empty handle until Compact, so indexes
 * stay valid during a pass. Frames that are executing are listed in running_ and are only flagged
 * when stopped, then destroyed once control returns.
 */
#include "engine/core/routine_scheduler.h"

#include <algorithm>

#include "engine/core/behaviour.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/time.h"

namespace sr {

RoutineScheduler::RoutineScheduler(const Time& time) : time_(time) {
  entries_.reserve(256);
  running_.reserve(16);
  delayed_.reserve(64);
  delayedAdded_.reserve(16);
}

RoutineScheduler::~RoutineScheduler() {
  for (Entry& e : entries_)
    if (e.handle) e.handle.destroy();
}

double RoutineScheduler::Now() const { return time_.GameTime(); }
int64_t RoutineScheduler::CurrentFrame() const { return time_.FrameCount(); }

RoutineHandle RoutineScheduler::Start(Routine routine, Behaviour* owner) {
  if (!routine.Valid()) return {};
  if (owner && !owner->GetObject().ActiveInHierarchy()) {
    Log::Error("Routine not started: object \"{}\" is inactive", owner->GetObject().Name());
    return {};
  }
  Routine::Handle h = routine.Release();
  // Copied first, because the routine may run to its end inside StartChild and its frame be
  // destroyed.
  auto state = h.promise().state;
  StartChild(h, owner);
  return RoutineHandle(state);
}

void RoutineScheduler::StartChild(Routine::Handle child, Behaviour* owner) {
  // Both fields must be set before Resume, as the body's waits and child routines read them.
  child.promise().scheduler = this;
  child.promise().owner = owner;
  entries_.push_back({child, owner, child.promise().state});
  Resume(entries_.size() - 1);
}

bool RoutineScheduler::IsDue(const RoutineState& s) const {
  switch (s.wait) {
    case RoutineState::Wait::Ready:
      return true;
    case RoutineState::Wait::Frame:
      return time_.FrameCount() > s.frame;
    case RoutineState::Wait::Seconds:
      // The small slack absorbs rounding in the summed time, so a wait does not slip a frame.
      return time_.GameTime() >= s.until - 1e-9;
    case RoutineState::Wait::Child:
      return !s.child || s.child->done;
    case RoutineState::Wait::Until:
      return !s.predicate || s.predicate();
  }
  return true;
}

// Works on copies of the handle and state, because the body may start routines and move entries_.
// The old wait is cleared first, so the awaiter reached next can write its own.
void RoutineScheduler::Resume(size_t index) {
  Routine::Handle h = entries_[index].handle;
  std::shared_ptr<RoutineState> state = entries_[index].state;
  if (!h || state->done) return;
  state->wait = RoutineState::Wait::Ready;
  state->child.reset();
  state->predicate = nullptr;
  // A stack, since a running routine can start another that runs inside it.
  running_.push_back(h);
  h.resume();
  running_.pop_back();
  // The vector may have grown while the routine ran; find the entry again by handle.
  if (state->stopped || h.done()) {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const Entry& e) { return e.handle == h; });
    if (it != entries_.end()) Finish(size_t(it - entries_.begin()));
  }
}

void RoutineScheduler::Finish(size_t index) {
  Entry& e = entries_[index];
  std::shared_ptr<RoutineState> state = e.state;
  if (e.handle) {
    e.handle.destroy();
    e.handle = {};
  }
  // Must be set before the scan, so that a parent resumed below sees this routine as done.
  state->done = true;
  // A parent waiting on this routine carries on in the same pass.
  for (size_t i = 0; i < entries_.size(); ++i) {
    Entry& p = entries_[i];
    if (p.handle && p.state->wait == RoutineState::Wait::Child && p.state->child == state &&
        !p.state->stopped) {
      Resume(i);
    }
  }
}

// A suspended routine is destroyed at once, and a parent awaiting it finds it done on a later
// check in Tick. Only this routine ends; a child it awaits has its own entry and continues.
void RoutineScheduler::Stop(const RoutineHandle& handle) {
  const auto& state = handle.State();
  if (!state || state->done) return;
  state->stopped = true;
  for (size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = entries_[i];
    if (e.state != state || !e.handle) continue;
    if (IsRunning(e.handle)) return;  // Resume() finishes it once it suspends
    e.handle.destroy();
    e.handle = {};
    state->done = true;
  }
  // Compacting during Tick would shift entries under its index and skip some.
  if (!ticking_) Compact();
}

// Awaited children share their parent's owner, so they stop too. Delayed calls are untouched;
// CancelInvokes handles those.
void RoutineScheduler::StopAll(const Behaviour* owner) {
  bool any = false;
  for (Entry& e : entries_) {
    if (e.owner != owner || !e.handle || e.state->done) continue;
    e.state->stopped = true;
    any = true;
    if (IsRunning(e.handle)) continue;
    e.handle.destroy();
    e.handle = {};
    e.state->done = true;
  }
  if (any && !ticking_) Compact();
}

int RoutineScheduler::CountFor(const Behaviour* owner) const {
  return int(std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
    return e.owner == owner && e.handle && !e.state->done;
  }));
}

int RoutineScheduler::RunningCount() const {
  return int(std::count_if(entries_.begin(), entries_.end(),
                           [](const Entry& e) { return e.handle && !e.state->done; }));
}

bool RoutineScheduler::IsRunning(Routine::Handle h) const {
  return std::find(running_.begin(), running_.end(), h) != running_.end();
}

void RoutineScheduler::Compact() {
  std::erase_if(entries_, [](const Entry& e) { return !e.handle; });
}

// A call added from within a delayed call goes to a side list, so it runs on a later Tick even
// with zero seconds, and delayed_ does not grow while being walked. A repeat of zero or less runs
// once.
void RoutineScheduler::Invoke(Behaviour* owner, std::function<void()> fn, float seconds,
                              float repeat, const char* name) {
  Delayed d{owner, time_.GameTime() + double(seconds), repeat, name, std::move(fn), false};
  (delayedRunning_ ? delayedAdded_ : delayed_).push_back(std::move(d));
}

// A null `b` matches every name, which lets CancelInvokes and IsInvoking cover all of an owner's
// calls.
static bool SameName(const char* a, const char* b) {
  if (!b) return true;
  if (!a) return false;
  return std::string_view(a) == std::string_view(b);
}

// Only flags the calls, since Tick may be walking the list; it erases them afterwards.
void RoutineScheduler::CancelInvokes(const Behaviour* owner, const char* name) {
  for (Delayed& d : delayed_)
    if (d.owner == owner && SameName(d.name, name)) d.cancelled = true;
  for (Delayed& d : delayedAdded_)
    if (d.owner == owner && SameName(d.name, name)) d.cancelled = true;
}

bool RoutineScheduler::IsInvoking(const Behaviour* owner, const char* name) const {
  auto match = [&](const Delayed& d) {
    return !d.cancelled && d.owner == owner && SameName(d.name, name);
  };
  return std::any_of(delayed_.begin(), delayed_.end(), match) ||
         std::any_of(delayedAdded_.begin(), delayedAdded_.end(), match);
}

void RoutineScheduler::Tick() {
  if (time_.TimeScale() <= 0.0f) return;
  ticking_ = true;
  // The size is read again each step, so routines started during the pass are also visited.
  for (size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = entries_[i];
    if (!e.handle || e.state->done) continue;
    if (e.state->stopped) {
      e.handle.destroy();
      e.handle = {};
      e.state->done = true;
      continue;
    }
    if (IsDue(*e.state)) Resume(i);
  }
  ticking_ = false;
  Compact();

  delayedRunning_ = true;
  double now = time_.GameTime();
  for (size_t i = 0; i < delayed_.size(); ++i) {
    if (delayed_[i].cancelled || now < delayed_[i].due - 1e-9) continue;
    // Copy out: the call may cancel or add delayed calls.
    std::function<void()> fn = delayed_[i].fn;
    // The next time is counted from the previous due time, so repeats do not drift. With due 1.0,
    // repeat 0.5 and now 2.2, it runs once and becomes due at 1.5, catching up by one call per
    // Tick. Rescheduling happens before the call, so a callback can cancel its own repeat.
    if (delayed_[i].repeat > 0.0f)
      delayed_[i].due += delayed_[i].repeat;
    else
      delayed_[i].cancelled = true;
    fn();
  }
  delayedRunning_ = false;
  // Erasing and merging wait until the walk is over; calls cancelled while in the side list are
  // dropped.
  std::erase_if(delayed_, [](const Delayed& d) { return d.cancelled; });
  for (Delayed& d : delayedAdded_)
    if (!d.cancelled) delayed_.push_back(std::move(d));
  delayedAdded_.clear();
}

}  // namespace sr
