// One pass over a table of counts for what the figures of a block take
// from it beside the entropy, the table seen as 16 rows of 16 values (the
// high and the low four bits of a value): the sum of each row, of each
// column and of the upper half of each row, the sum of the squared
// counts and the most common count.
#pragma once

#include <algorithm>
#include <cstdint>

#include "count/byte_classes.h"

namespace count {

struct CountSums {
  std::int64_t row[16] = {};
  std::int64_t column[16] = {};
  std::int64_t upperHalf[16] = {};  // of values 8 to 15 in their row
  std::uint64_t squares = 0;        // modulo 2^64
  std::int64_t most = 0;
};

inline CountSums countSumsOf(const std::int64_t counts[256]) {
  CountSums sums;
  for (int high = 0; high < 16; ++high) {
    const std::int64_t* const at = counts + 16 * high;
    std::int64_t lower = 0, upper = 0;
    for (int low = 0; low < 8; ++low) lower += at[low];
    for (int low = 8; low < 16; ++low) upper += at[low];
    for (int low = 0; low < 16; ++low) sums.column[low] += at[low];
    sums.row[high] = lower + upper;
    sums.upperHalf[high] = upper;
  }
  // Four at a time, none waiting on the one before.
  std::uint64_t squares[4] = {};
  std::int64_t most[4] = {};
  for (int value = 0; value < 256; value += 4) {
    for (int i = 0; i < 4; ++i) {
      const std::int64_t count = counts[value + i];
      squares[i] += static_cast<std::uint64_t>(count) * static_cast<std::uint64_t>(count);
      most[i] = std::max(most[i], count);
    }
  }
  sums.squares = squares[0] + squares[1] + squares[2] + squares[3];
  sums.most = std::max(std::max(most[0], most[1]), std::max(most[2], most[3]));
  return sums;
}

// The bytes of each class (count/byte_classes.h): printable ASCII fills
// rows 2 to 7 but 0x7F, the high bytes rows 8 to 15 but 0xFF.
inline ClassCounts classCountsOf(const CountSums& sums, const std::int64_t counts[256]) {
  std::int64_t total = 0, printable = 0, high = 0;
  for (int row = 0; row < 16; ++row) total += sums.row[row];
  for (int row = 2; row < 8; ++row) printable += sums.row[row];
  for (int row = 8; row < 16; ++row) high += sums.row[row];
  printable -= counts[0x7F];
  high -= counts[0xFF];
  ClassCounts classes{};
  classes[static_cast<std::size_t>(ByteClass::zero)] = counts[0x00];
  classes[static_cast<std::size_t>(ByteClass::allOnes)] = counts[0xFF];
  classes[static_cast<std::size_t>(ByteClass::printable)] = printable;
  classes[static_cast<std::size_t>(ByteClass::high)] = high;
  classes[static_cast<std::size_t>(ByteClass::control)] = total - counts[0x00] - counts[0xFF] - printable - high;
  return classes;
}

// Whether only text bytes occur (count/figures.h): none of 0x00-0x06,
// 0x0E-0x1A, 0x1C-0x1F, 0x7F, nor of rows 8 to 15.
inline bool onlyTextBytes(const CountSums& sums, const std::int64_t counts[256]) {
  std::int64_t other = counts[0x7F];
  for (int row = 8; row < 16; ++row) other += sums.row[row];
  for (int value = 0x00; value <= 0x06; ++value) other += counts[value];
  for (int value = 0x0E; value <= 0x1A; ++value) other += counts[value];
  for (int value = 0x1C; value <= 0x1F; ++value) other += counts[value];
  return other == 0;
}

}  // namespace count
