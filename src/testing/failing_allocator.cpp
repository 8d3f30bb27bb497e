// The replaced allocator: malloc and free, with the test's rule asked first. The rule is
// read atomically, as threads allocate while a test sets and clears it.
#include "testing/failing_allocator.hpp"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Initialised as a constant, before any code runs, so an allocation made by another file's static
// initialiser already finds a valid nullptr here.
std::atomic<kurvolin::AllocationFails> allocation_rule{nullptr};

void* Allocate(std::size_t size) {
  // Loaded once into a local: with two loads, another thread could clear the rule between the test
  // for nullptr and the call.
  const kurvolin::AllocationFails rule = allocation_rule.load();
  if (rule != nullptr && rule(size)) throw std::bad_alloc();
  // malloc(0) may return nullptr, which the next line would take for memory run out, while
  // operator new owes even a request of 0 bytes a pointer that is not null.
  void* memory = std::malloc(size == 0 ? 1 : size);
  if (memory == nullptr) throw std::bad_alloc();
  return memory;
}

void* AllocateOrNull(std::size_t size) noexcept {
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

namespace kurvolin {

void SetAllocationRule(AllocationFails rule) { allocation_rule.store(rule); }

}  // namespace kurvolin

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return AllocateOrNull(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return AllocateOrNull(size);
}
// Every form of new above takes its memory from malloc, so every form of delete must give it back
// through free; the size is not needed.
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
