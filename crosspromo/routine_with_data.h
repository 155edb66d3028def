#pragma once
// Runs a timed routine for an owner behaviour and keeps the last value it yielded, so the
// caller can wait for it and then read what it produced:
//
//   RoutineWithData download(*this, downloadImage(index));
//   co_await download.coroutine;
//   if (!download.ResultOr(false)) ...

#include <any>

#include "engine/core/behaviour.h"
#include "engine/core/routine.h"

namespace sr {

class RoutineWithData {
 public:
  /// Starts `routine` as a routine of `owner` (it runs to its first wait at once). When the
  /// owner's object is inactive nothing runs: the handle is done and `result` stays empty.
  RoutineWithData(Behaviour& owner, Routine routine);

  /// The started routine: co_await it; Done() once it has ended or was stopped.
  RoutineHandle coroutine;

  /// The most recent value the routine yielded; empty before its first co_yield.
  const std::any& result() const { return coroutine.LastValue(); }
  /// `result` as a T, or `fallback` when it is empty or of another type.
  template <class T>
  T ResultOr(T fallback) const {
    return coroutine.LastValueOr<T>(fallback);
  }
};

}  // namespace sr
