#include "tests/vehicles/effects/effects_alloc_counter.h"

#include <cstdlib>
#include <new>

namespace {
thread_local int tCounters = 0;
thread_local long tAllocations = 0;
}  // namespace

// In its own file so no caller inlines it against a mismatched free.
void* operator new(std::size_t size) {
  if (tCounters > 0) ++tAllocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace sr::testing {

AllocationCounter::AllocationCounter() {
  if (tCounters++ == 0) tAllocations = 0;
}
AllocationCounter::~AllocationCounter() {
  --tCounters;
}
long AllocationCounter::Count() const {
  return tAllocations;
}

}  // namespace sr::testing
