#pragma once
// Runs timed routines and delayed calls between frames, in scaled game time.

#include <functional>
#include <vector>

#include "engine/core/routine.h"

namespace sr {

class Time;

class RoutineScheduler {
 public:
  explicit RoutineScheduler(const Time& time);
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  /// Starts `routine` for `owner`: runs it up to its first wait now.
  RoutineHandle Start(Routine routine, Behaviour* owner);
  /// Stops one routine (safe from inside any routine, including itself).
  void Stop(const RoutineHandle& handle);
  /// Stops every routine of `owner`.
  void StopAll(const Behaviour* owner);
  /// Number of routines of `owner` still running.
  int CountFor(const Behaviour* owner) const;

  /// Calls `fn` once `seconds` of scaled time have passed (repeating every `repeat` seconds
  /// when `repeat` > 0) unless cancelled or its owner is destroyed first.
  void Invoke(Behaviour* owner, std::function<void()> fn, float seconds, float repeat = 0.0f,
              const char* name = nullptr);
  void CancelInvokes(const Behaviour* owner, const char* name = nullptr);
  bool IsInvoking(const Behaviour* owner, const char* name = nullptr) const;

  /// Resumes routines that are due, then runs delayed calls that are due. Does nothing while
  /// time is frozen (time scale 0).
  void Tick();

  int RunningCount() const;

  // Used by the awaiters of routine.h.
  void StartChild(Routine::Handle child, Behaviour* owner);
  double Now() const;
  int64_t CurrentFrame() const;

 private:
  struct Entry {
    Routine::Handle handle;
    Behaviour* owner;
    std::shared_ptr<RoutineState> state;
  };
  struct Delayed {
    Behaviour* owner;
    double due;
    float repeat;
    const char* name;
    std::function<void()> fn;
    bool cancelled;
  };

  bool IsDue(const RoutineState& s) const;
  void Resume(size_t index);
  void Finish(size_t index);
  void Compact();

  const Time& time_;
  std::vector<Entry> entries_;
  std::vector<Delayed> delayed_;
  std::vector<Delayed> delayedAdded_;
  bool IsRunning(Routine::Handle h) const;
  std::vector<Routine::Handle> running_;  // routines inside resume(), innermost last
  bool ticking_ = false;
  bool delayedRunning_ = false;
};

}  // namespace sr
