#include "tests/vehicles/effects/effects_alloc_counter.h"

#include <cstdlib>
#include <new>

namespace {
thread_local int tCounters = 0;
thread_local long tAllocations = 0;
}  // namespace

// In its own file so no caller inlines it against a mismatched free. Every form of new and
// delete is replaced, since a delete of ours may free what any form of new gave (the GL
// driver allocates with the nothrow form).
void* operator new(std::size_t size) {
  if (tCounters > 0) ++tAllocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (tCounters > 0) ++tAllocations;
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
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
