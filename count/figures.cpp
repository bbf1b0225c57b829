// Entropy and chi-square of a count table, summed in code order so that
// every caller gets the same digits.
#include "count/figures.h"

#include <cmath>

namespace count {

double entropyBits(const std::int64_t counts[256], std::int64_t total) {
  if (total == 0) return 0;
  double bits = 0;
  for (int value = 0; value < 256; ++value) {
    if (counts[value] == 0) continue;
    const double p = static_cast<double>(counts[value]) / static_cast<double>(total);
    bits += p * std::log2(1 / p);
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

}  // namespace count
