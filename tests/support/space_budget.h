// Memory that runs out after so many threads' spaces, for the counting
// tests: the spaces (a read buffer and count tables each, on a page
// boundary) are the only page-aligned allocations, and while a budget
// stands those are granted only as long as it lasts.
#pragma once

#include <cstdint>

#include "count/engine.h"
#include "count/tables.h"

namespace testing_support {

constexpr std::size_t kPageAlignment = 4096;
constexpr std::int64_t kSpaceBytes =
    (count::kReadBytes + sizeof(count::CountTables) + kPageAlignment - 1) / kPageAlignment * kPageAlignment;

// Room for `spaces` spaces in all, taken and never given back, while it lives.
class SpaceBudget {
 public:
  explicit SpaceBudget(int spaces);
  ~SpaceBudget();
  SpaceBudget(const SpaceBudget&) = delete;
  SpaceBudget& operator=(const SpaceBudget&) = delete;
};

}  // namespace testing_support
