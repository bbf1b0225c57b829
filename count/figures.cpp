// Entropy and chi-square of a count table, summed in code order so that
// every caller gets the same digits, on every host.
#include "count/figures.h"

#include <algorithm>

#include "count/binary_log.h"

namespace count {

double entropyBits(const std::int64_t counts[256], std::int64_t total) {
  if (total == 0) return 0;
  // Many values of a block share a count (about 16 each in 4 KiB of random
  // bytes): each count's term is worked out once.
  struct Term {
    std::int64_t count = 0;
    double bits = 0;
  };
  Term recent[64];
  double bits = 0;
  for (int value = 0; value < 256; ++value) {
    const std::int64_t count = counts[value];
    if (count == 0) continue;
    Term& term = recent[count % 64];
    if (term.count != count) {
      const double p = static_cast<double>(count) / static_cast<double>(total);
      term = {count, p * binaryLog(static_cast<double>(total) / static_cast<double>(count))};
    }
    bits += term.bits;
  }
  return bits;
}

double chiSquare(const std::int64_t counts[256], std::int64_t total) {
  if (total == 0) return 0;
  const double expected = static_cast<double>(total) / 256;
  double sum = 0;
  for (int value = 0; value < 256; ++value) {
    const double off = static_cast<double>(counts[value]) - expected;
    sum += off * off / expected;
  }
  return sum;
}

std::int64_t mostCommonCount(const std::int64_t counts[256]) {
  std::int64_t most = 0;
  for (int value = 0; value < 256; ++value) most = std::max(most, counts[value]);
  return most;
}

bool onlyTextBytes(const std::int64_t counts[256]) {
  const auto text = [](int v) { return (v >= 0x07 && v <= 0x0D) || v == 0x1B || (v >= 0x20 && v <= 0x7E); };
  for (int value = 0; value < 256; ++value)
    if (counts[value] != 0 && !text(value)) return false;
  return true;
}

}  // namespace count
