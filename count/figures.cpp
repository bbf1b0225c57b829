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

// Up to this many bytes, a power of two, the squares of the counts sum
// below 2^53.
constexpr std::int64_t kExactSquaresBytes = std::int64_t{1} << 26;

// Blocks of one size have the same few counts block after block (about
// 16 each in 4 KiB of random bytes): their terms are kept up to this count.
constexpr std::int64_t kKeptCounts = 4096;

double termOf(std::int64_t count, std::int64_t total) {
  const double p = static_cast<double>(count) / static_cast<double>(total);
  return p * binaryLog(static_cast<double>(total) / static_cast<double>(count));
}

}  // namespace

double entropyBits(const std::int64_t counts[256], std::int64_t total) {
  if (total == 0) return 0;
  double bits = 0;
  for (int value = 0; value < 256; ++value)
    if (counts[value] != 0) bits += termOf(counts[value], total);
  return bits;
}

double EntropyTerms::entropyBits(const std::int64_t counts[256], std::int64_t total) {
  double bits = 0;
  entropyBitsOf(&counts, 1, total, &bits);
  return bits;
}

void EntropyTerms::entropyBitsOf(const std::int64_t* const counts[], int n, std::int64_t total, double bits[]) {
  if (total != total_) {
    // -1: not yet known. The term of a count of 0 is 0, which adds nothing
    // to a sum that is never -0: as a value that does not occur does not.
    terms_.assign(static_cast<std::size_t>(std::min(total, kKeptCounts)) + 1, -1.0);
    terms_[0] = 0;
    known_ = 0;
    total_ = total;
  }
  const auto kept = static_cast<std::int64_t>(terms_.size());
  if (total >= kept) {
    // Counts past the kept ones may occur: each table on its own, as few
    // blocks are this long.
    for (int i = 0; i < n; ++i) {
      double sum = 0;
      for (int value = 0; value < 256; ++value) {
        const std::int64_t count = counts[i][value];
        if (count >= kept) {
          sum += termOf(count, total);
          continue;
        }
        double& term = terms_[static_cast<std::size_t>(count)];
        if (term < 0) term = termOf(count, total);
        sum += term;
      }
      bits[i] = sum;
    }
    return;
  }
  // Every count is at most the bits of all of them together: the terms
  // up to there worked out first, so that the sums need no test and no
  // call. Each sum waits on its last term: the tables side by side, so
  // that several are under way at once. A table past `n` repeats the first.
  const std::int64_t* tables[kAtOnce];
  for (int i = 0; i < kAtOnce; ++i) tables[i] = counts[i < n ? i : 0];
  std::int64_t bitsOfAll = 0;
  for (int value = 0; value < 256; ++value)
    for (int i = 0; i < kAtOnce; ++i) bitsOfAll |= tables[i][value];
  const std::int64_t largest = std::min(bitsOfAll, total);
  for (; known_ < largest; ++known_) terms_[static_cast<std::size_t>(known_ + 1)] = termOf(known_ + 1, total);
  const double* const terms = terms_.data();
  double sums[kAtOnce] = {};
  for (int value = 0; value < 256; ++value)
    for (int i = 0; i < kAtOnce; ++i) sums[i] += terms[tables[i][value]];
  for (int i = 0; i < n; ++i) bits[i] = total == 0 ? 0 : sums[i];
}

double chiSquare(const std::int64_t counts[256], std::int64_t total) {
  std::uint64_t squares = 0;
  for (int value = 0; value < 256; ++value)
    squares += static_cast<std::uint64_t>(counts[value]) * static_cast<std::uint64_t>(counts[value]);
  return chiSquare(counts, total, squares);
}

double chiSquare(const std::int64_t counts[256], std::int64_t total, std::uint64_t squares) {
  if (total == 0) return 0;
  const double expected = static_cast<double>(total) / 256;
  if (std::has_single_bit(static_cast<std::uint64_t>(total)) && total >= 256 && total <= kExactSquaresBytes) {
    // Each (count - expected)^2 / expected is then a whole multiple of
    // 1 / expected, and so is every partial sum, below 2^53 of them: the
    // sum in code order is exact, and so is sum(count^2) / expected - total.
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
  // Four at a time, none waiting on the one before.
  std::int64_t most[4] = {};
  for (int value = 0; value < 256; value += 4)
    for (int i = 0; i < 4; ++i) most[i] = std::max(most[i], counts[value + i]);
  return std::max(std::max(most[0], most[1]), std::max(most[2], most[3]));
}

bool onlyTextBytes(const std::int64_t counts[256]) {
  const auto text = [](int v) { return (v >= 0x07 && v <= 0x0D) || v == 0x1B || (v >= 0x20 && v <= 0x7E); };
  for (int value = 0; value < 256; ++value)
    if (counts[value] != 0 && !text(value)) return false;
  return true;
}

}  // namespace count
