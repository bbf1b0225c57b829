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
  if (total == 0) return 0;
  if (total != total_) {
    terms_.assign(static_cast<std::size_t>(std::min(total, kKeptCounts)) + 1, -1.0);  // -1: not yet known
    total_ = total;
  }
  // The values that occur, in code order, found without a branch: the
  // sum waits on each term in turn, so none is added for a value that
  // does not occur.
  unsigned char occurring[256];
  int found = 0;
  for (int value = 0; value < 256; ++value) {
    occurring[found] = static_cast<unsigned char>(value);
    found += counts[value] != 0;
  }
  const auto kept = static_cast<std::int64_t>(terms_.size());
  double bits = 0;
  for (int i = 0; i < found; ++i) {
    const std::int64_t count = counts[occurring[i]];
    if (count >= kept) {
      bits += termOf(count, total);
      continue;
    }
    double& term = terms_[static_cast<std::size_t>(count)];
    if (term < 0) term = termOf(count, total);
    bits += term;
  }
  return bits;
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
