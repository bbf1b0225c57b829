// Figures of a table of byte counts: its entropy and its chi-square
// against an even spread, as the statistics and every block report them.
#pragma once

#include <cstdint>
#include <vector>

namespace count {

// Bits per byte: the sum over the values of p * log2(total / count), p
// being a value's count over `total`. 0 when total is 0.
double entropyBits(const std::int64_t counts[256], std::int64_t total);

// The same, each term kept once worked out for blocks of one length,
// which give the same few counts block after block: one per thread.
class EntropyTerms {
 public:
  static constexpr int kAtOnce = 4;

  double entropyBits(const std::int64_t counts[256], std::int64_t total);
  // The same of n tables of 256 counts (at most kAtOnce) of one total at
  // once, each summed as alone: bits[i] of counts[i].
  void entropyBitsOf(const std::int64_t* const counts[], int n, std::int64_t total, double bits[]);

 private:
  std::int64_t total_ = 0;
  std::vector<double> terms_;  // by count, the small ones
  std::int64_t known_ = 0;     // those up to this count all worked out
};

// The sum over the 256 values of (count - total / 256)^2 / (total / 256).
// 0 when total is 0.
double chiSquare(const std::int64_t counts[256], std::int64_t total);
// The same, the sum of the squared counts (modulo 2^64) known.
double chiSquare(const std::int64_t counts[256], std::int64_t total, std::uint64_t squares);

// How often the most common value occurs.
std::int64_t mostCommonCount(const std::int64_t counts[256]);

// Whether every byte counted is one that text holds: 0x07-0x0D (bell,
// backspace, tab, line ends, form feed), 0x1B (escape) or 0x20-0x7E.
bool onlyTextBytes(const std::int64_t counts[256]);

}  // namespace count
