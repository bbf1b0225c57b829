// The figures of a table of neighbouring byte pairs: how much the next
// byte tells beyond the one before it, and the overlapping serial test.
#pragma once

#include <cstdint>
#include <optional>

#include "count/pair_tally.h"

namespace script {

// Pairs of 256 values less the 256 first bytes' own freedom: 65,536 - 256.
constexpr int kSerialTestFreedom = 65280;

// Over the m pairs of the table, each pair's count c and each first
// byte's count r (the sum of its row): all empty when m is 0.
struct PairFigures {
  std::int64_t pairs = 0;     // m
  std::int64_t distinct = 0;  // pairs that occur
  // H(next | current) = H(pairs) - H(first bytes), in bits.
  std::optional<double> conditionalEntropyBits;
  // psi2(pairs) - psi2(first bytes) = 65536/m * sum(c^2) - 256/m * sum(r^2),
  // which random bytes give as a chi-square of kSerialTestFreedom.
  std::optional<double> serialTest;
  std::optional<double> serialTestProbabilityPercent;  // that random bytes would exceed it
};

PairFigures pairFiguresOf(const count::PairTable& pairs);

}  // namespace script
