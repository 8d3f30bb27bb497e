// AGG's allocation, as its headers take it with AGG_CUSTOM_ALLOCATOR defined, made safe
// for memory that runs out.
//
// AGG's arrays free their block before they allocate the larger one (pod_vector's
// capacity, pod_array's resize). When that allocation fails, the array still points at
// the block it freed, and destroying it as the failure unwinds would free that block a
// second time, which ends the program in free(). Here a block that an array gives back
// is freed only once the thread's next allocation has succeeded; when that allocation
// fails instead, the block is left to the array that still points at it, and freed when
// the array gives it back again. So a painter that runs out of memory fails its picture
// and nothing else.
#ifndef KURVOLIN_AGG_ALLOCATOR_H
#define KURVOLIN_AGG_ALLOCATOR_H

#include <cstddef>

namespace kurvolin {
void* AggAllocate(std::size_t bytes);  // throws std::bad_alloc
void AggFree(void* block);
// Frees what the thread still holds back; once no AGG object of the thread is left.
void AggReleaseDeferred();
}  // namespace kurvolin

namespace agg {

template <class T>
struct pod_allocator {
  static T* allocate(unsigned num) {
    return static_cast<T*>(kurvolin::AggAllocate(sizeof(T) * static_cast<std::size_t>(num)));
  }
  static void deallocate(T* ptr, unsigned) { kurvolin::AggFree(ptr); }
};

// Single objects: AGG constructs and destroys them itself, and no array points at one.
template <class T>
struct obj_allocator {
  static T* allocate() { return new T; }
  static void deallocate(T* ptr) { delete ptr; }
};

}  // namespace agg

#endif
