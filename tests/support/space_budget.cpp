// The page-aligned allocations of the counting tests, taken from the
// budget while one stands.
#include "tests/support/space_budget.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::int64_t> pageAlignedBytesLeft{-1};  // -1: no budget

// Takes `size` bytes from the budget, if there is one: false when they are not left.
bool takeFromBudget(std::size_t size) {
  const auto bytes = static_cast<std::int64_t>(size);
  std::int64_t left = pageAlignedBytesLeft.load();
  while (left >= 0) {
    if (left < bytes) return false;
    if (pageAlignedBytesLeft.compare_exchange_weak(left, left - bytes)) return true;
  }
  return true;
}

void* alignedAllocation(std::size_t size, std::size_t alignment) {
  const std::size_t rounded = (size + alignment - 1) / alignment * alignment;
#ifdef _WIN32
  return _aligned_malloc(rounded, alignment);
#else
  return std::aligned_alloc(alignment, rounded);
#endif
}

void alignedRelease(void* memory) {
#ifdef _WIN32
  _aligned_free(memory);
#else
  std::free(memory);
#endif
}

}  // namespace

testing_support::SpaceBudget::SpaceBudget(int spaces) { pageAlignedBytesLeft = spaces * kSpaceBytes; }
testing_support::SpaceBudget::~SpaceBudget() { pageAlignedBytesLeft = -1; }

void* operator new(std::size_t size, std::align_val_t alignment) {
  const auto align = static_cast<std::size_t>(alignment);
  if (align >= testing_support::kPageAlignment && !takeFromBudget(size)) throw std::bad_alloc();
  if (void* memory = alignedAllocation(size, align)) return memory;
  throw std::bad_alloc();
}
void operator delete(void* memory, std::align_val_t) noexcept { alignedRelease(memory); }
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept { alignedRelease(memory); }
// The array forms too: a sanitizer's runtime would otherwise take them.
void* operator new[](std::size_t size, std::align_val_t alignment) { return operator new(size, alignment); }
void operator delete[](void* memory, std::align_val_t) noexcept { alignedRelease(memory); }
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept { alignedRelease(memory); }
