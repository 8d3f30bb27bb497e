#include "agg_allocator.h"

#include <new>

namespace kurvolin {
namespace {

// Blocks a failed allocation left with the arrays that still point at them; more than a
// few at once would take failures while failures unwind, which AGG's destructors never
// allocate in. One beyond them is kept for good rather than freed twice.
constexpr int kMostLeft = 8;

// Plain data: a thread's own object with a destructor is not destroyed safely at the
// thread's end in every build (the MinGW runtime's is not), so the painter gives the blocks
// back itself (AggReleaseDeferred) once its AGG objects are gone.
struct Deferred {
  void* given_back = nullptr;  // freed at the thread's next allocation or give-back
  void* left[kMostLeft] = {};
};

thread_local Deferred deferred;

}  // namespace

void* AggAllocate(std::size_t bytes) {
  void* block = nullptr;
  try {
    block = ::operator new(bytes == 0 ? 1 : bytes);
  } catch (const std::bad_alloc&) {
    if (deferred.given_back != nullptr) {
      for (void*& slot : deferred.left) {
        if (slot == nullptr) {
          slot = deferred.given_back;
          break;
        }
      }
      deferred.given_back = nullptr;
    }
    throw;
  }
  ::operator delete(deferred.given_back);
  deferred.given_back = nullptr;
  return block;
}

void AggFree(void* block) {
  if (block == nullptr) return;
  for (void*& slot : deferred.left) {
    if (slot == block) {
      slot = nullptr;
      ::operator delete(block);
      return;
    }
  }
  ::operator delete(deferred.given_back);
  deferred.given_back = block;
}

void AggReleaseDeferred() {
  ::operator delete(deferred.given_back);
  deferred.given_back = nullptr;
  for (void*& block : deferred.left) {
    ::operator delete(block);
    block = nullptr;
  }
}

}  // namespace kurvolin
