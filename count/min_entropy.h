// The min-entropy estimates of NIST SP 800-90B from the counts of a range
// and the bits where its neighbouring bytes meet: the most common value on
// bytes and on bits, and the Markov estimate on bits (bits most
// significant first).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "count/count_sums.h"

namespace count {

// The bytes in order, as the Markov estimate needs them beyond their
// counts: how often a byte ending in a 1 bit is followed by a byte
// starting with one, within each sequence of bytes counted (one for a
// range, one per file of a total), and how the sequences start and end.
struct ByteJoins {
  std::int64_t ones = 0;
  std::int64_t sequences = 0;
  std::int64_t startingOnes = 0;  // sequences whose first byte starts with a 1 bit
  std::int64_t endingOnes = 0;    // sequences whose last byte ends with one
};

// The joins of `length` > 0 bytes as one sequence.
ByteJoins joinsOf(const unsigned char* bytes, std::size_t length);
// `next` as the continuation of the one sequence of `joins` (or, when
// `joins` has none, as all of it).
void extendJoins(ByteJoins& joins, const ByteJoins& next);

// Of the neighbouring pairs of `bytes`, how many have the first's last
// bit and the second's first bit both 1, on the chosen path (count/paths.h).
std::int64_t joinedOnes(const unsigned char* bytes, std::size_t length);
// The same of the pair (before, after).
inline std::int64_t joinedOnes(unsigned char before, unsigned char after) { return before & after >> 7; }

struct MinEntropy {
  std::optional<double> byteMostCommon;  // bits per byte, 0 to 8; needs 2 bytes
  std::optional<double> bitMostCommon;   // bits per bit, 0 to 1
  std::optional<double> bitMarkov;       // bits per bit, 0 to 1
};

// From the counts of `total` bytes; the Markov estimate only with the
// joins of those bytes.
MinEntropy minEntropyOf(const std::int64_t counts[256], std::int64_t total, const std::optional<ByteJoins>& joins);
// -log2(p) of the few probabilities that blocks of one size give, each
// worked out once and kept while nothing else takes its place: one per
// thread.
class MinusLogMemo {
 public:
  double operator()(double p);
  // -log2 of the upper bound of a 99 % confidence interval on the
  // proportion `most` of `total`.
  double ofBound(std::int64_t most, std::int64_t total);

 private:
  static constexpr int kEntryBits = 10;
  // Each kept under the bits of its probability, or of the two counts of
  // a bound with the sign bit set, which no probability has.
  struct Entry {
    std::uint64_t key = ~std::uint64_t{0};
    double bits = 0;
  };
  Entry& entryOf(std::uint64_t key);
  std::array<Entry, std::size_t{1} << kEntryBits> entries_{};
};

// The same from the sums of the counts, each logarithm from `logs`.
MinEntropy minEntropyOf(const CountSums& sums, std::int64_t total, const std::optional<ByteJoins>& joins,
                        MinusLogMemo& logs);

// The estimate on bytes alone, from the count of the most common value
// among `total` bytes.
std::optional<double> byteMostCommonBits(std::int64_t mostCommon, std::int64_t total, MinusLogMemo& logs);

}  // namespace count
