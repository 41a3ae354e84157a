#pragma once
// Counts heap allocations made through any form of operator new. Linking this replaces the global
// operators of the whole test binary (see tests/CMakeLists.txt): every form is replaced together
// so that memory is always released by the allocator that gave it, sanitizer builds included.
namespace apsis::testing {

// Allocations since the program started.
long AllocationCount();

// Allocations made while the counter lives.
class CountAllocations {
 public:
  CountAllocations() : start_(AllocationCount()) {}
  long count() const { return AllocationCount() - start_; }

 private:
  long start_;
};

}  // namespace apsis::testing
