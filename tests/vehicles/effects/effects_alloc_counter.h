#pragma once
// Counts heap allocations (global operator new) made on the calling thread while a counter
// lives, to check that hot paths allocate nothing. The replacement operator new of this test
// binary lives in effects_alloc_counter.cpp and only counts; it allocates with malloc.

namespace sr::testing {

class AllocationCounter {
 public:
  AllocationCounter();
  ~AllocationCounter();
  AllocationCounter(const AllocationCounter&) = delete;
  AllocationCounter& operator=(const AllocationCounter&) = delete;

  /// Allocations on this thread since the counter was made.
  long Count() const;
};

}  // namespace sr::testing
