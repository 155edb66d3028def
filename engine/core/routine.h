#pragma once
// Timed routines on C++20 coroutines. A routine belongs to a behaviour; it runs at once up to
// its first wait when started, then resumes between frames (after the frame callbacks).
//
//   sr::Routine Blink() {
//     co_await sr::WaitSeconds(0.5f);   // scaled seconds
//     co_await sr::NextFrame();         // one frame
//     co_yield true;                    // keep a value for the waiter, then wait one frame
//     co_await Other();                 // run another routine and wait for it
//   }
//
// A routine stops when its object is deactivated or destroyed, or when stopped by hand. Time
// scale 0 freezes every routine.

#include <any>
#include <functional>
#include <memory>
#include "engine/core/coroutine.h"

namespace sr {

class Behaviour;
class RoutineScheduler;

/// State shared between a running routine, its scheduler and the handles to it.
struct RoutineState {
  enum class Wait { Ready, Frame, Seconds, Child, Until };
  Wait wait = Wait::Ready;
  int64_t frame = 0;                    // Frame: resume once the frame count is past this
  double until = 0.0;                   // Seconds: resume once game time reaches this
  std::shared_ptr<RoutineState> child;  // Child: resume once it is done
  std::function<bool()> predicate;      // Until: resume once it holds
  std::any lastValue;                   // last value passed to co_yield
  bool done = false;                    // finished or stopped
  bool stopped = false;
};

class Routine {
 public:
  struct promise_type {
    std::shared_ptr<RoutineState> state = std::make_shared<RoutineState>();
    RoutineScheduler* scheduler = nullptr;
    Behaviour* owner = nullptr;

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
    std::suspend_always yield_value(std::any value);
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
  Routine& operator=(Routine&& o) noexcept;
  ~Routine();

  bool Valid() const { return bool(handle_); }
  /// Gives up ownership of the coroutine frame (to the scheduler).
  Handle Release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }

  /// Awaiting a routine runs it as a child of the awaiting routine's owner.
  struct Awaiter {
    Handle child;
    std::shared_ptr<RoutineState> childState;
    bool await_ready() const noexcept { return !child; }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}
  };
  Awaiter operator co_await() &&;

 private:
  Handle handle_;
};

/// A started routine: wait for it, read the last value it yielded, or stop it.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::shared_ptr<RoutineState> s) : state_(std::move(s)) {}
  bool Valid() const { return bool(state_); }
  bool Done() const { return !state_ || state_->done; }
  /// Last value the routine passed to co_yield, or empty.
  const std::any& LastValue() const;
  template <class T>
  T LastValueOr(T fallback) const {
    const std::any& v = LastValue();
    if (const T* p = std::any_cast<T>(&v)) return *p;
    return fallback;
  }
  const std::shared_ptr<RoutineState>& State() const { return state_; }

  struct Awaiter {
    std::shared_ptr<RoutineState> state;
    bool await_ready() const noexcept { return !state || state->done; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
  };
  Awaiter operator co_await() const { return Awaiter{state_}; }

 private:
  std::shared_ptr<RoutineState> state_;
};

/// Waits this many seconds of scaled game time.
struct WaitSeconds {
  // Spelled out: clang before 16 cannot make an aggregate from parentheses.
  explicit WaitSeconds(float s) : seconds(s) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

/// Waits one frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

/// Waits until `predicate` holds, checked once per frame (used for web requests).
struct WaitUntil {
  explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
  std::function<bool()> predicate;
  bool await_ready() const { return predicate && predicate(); }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

}  // namespace sr
