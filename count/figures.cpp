// Entropy and chi-square of a count table, summed in code order so that
// every caller gets the same digits, on every host.
#include "count/figures.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <iterator>

#include "count/binary_log.h"

namespace count {

namespace {

// Blocks of one size have the same few counts block after block (about
// 16 each in 4 KiB of random bytes): each thread keeps the terms of the
// small counts of the last total it was given, 0 where not yet known.
constexpr std::int64_t kKeptCounts = 4096;
struct KeptTerms {
  std::int64_t total;
  double bits[kKeptCounts + 1];
};
thread_local KeptTerms keptTerms;

// Up to this many bytes, a power of two, the squares of the counts sum
// below 2^53.
constexpr std::int64_t kExactSquaresBytes = std::int64_t{1} << 26;

double termOf(std::int64_t count, std::int64_t total) {
  const double p = static_cast<double>(count) / static_cast<double>(total);
  return p * binaryLog(static_cast<double>(total) / static_cast<double>(count));
}

}  // namespace

double entropyBits(const std::int64_t counts[256], std::int64_t total) {
  if (total == 0) return 0;
  KeptTerms& kept = keptTerms;
  if (kept.total != total) {
    std::fill(std::begin(kept.bits), std::end(kept.bits), 0.0);
    kept.total = total;
  }
  // The values that occur, in code order, found without a branch: the
  // terms are summed in that order, as each value that does not occur
  // would add nothing.
  unsigned char occurring[256];
  int found = 0;
  for (int value = 0; value < 256; ++value) {
    occurring[found] = static_cast<unsigned char>(value);
    found += counts[value] != 0;
  }
  double bits = 0;
  for (int i = 0; i < found; ++i) {
    const std::int64_t count = counts[occurring[i]];
    if (count > kKeptCounts) {
      bits += termOf(count, total);
      continue;
    }
    double& term = kept.bits[count];
    if (term == 0) term = termOf(count, total);
    bits += term;
  }
  return bits;
}

double chiSquare(const std::int64_t counts[256], std::int64_t total) {
  if (total == 0) return 0;
  const double expected = static_cast<double>(total) / 256;
  if (std::has_single_bit(static_cast<std::uint64_t>(total)) && total >= 256 && total <= kExactSquaresBytes) {
    // Each (count - expected)^2 / expected is then a whole multiple of
    // 1 / expected, and so is every partial sum, below 2^53 of them: the
    // sum in code order is exact, and so is sum(count^2) / expected - total.
    std::uint64_t squares = 0;
    for (int value = 0; value < 256; ++value) squares += static_cast<std::uint64_t>(counts[value] * counts[value]);
    return static_cast<double>(squares) / expected - static_cast<double>(total);
  }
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
