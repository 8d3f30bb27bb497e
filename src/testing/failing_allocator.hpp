// For tests of memory that runs out: a program that links kurvolin_failing_allocator has
// the global allocator replaced, so that chosen allocations fail as on a machine without
// memory. Each program runs on its own for that reason.
#pragma once

#include <cstddef>

namespace kurvolin {

// Whether the allocation of `size` bytes is to fail with std::bad_alloc. It is asked on
// whichever thread allocates, so it must be safe there, and it must allocate nothing.
using AllocationFails = bool (*)(std::size_t size);

// The rule for every allocation from now on; nullptr, as at the start: none fails.
void SetAllocationRule(AllocationFails rule);

}  // namespace kurvolin
