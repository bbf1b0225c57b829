// How far apart two byte distributions are: the Jensen-Shannon distance,
// the Kullback-Leibler divergence, and the values whose share moved most.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "script/results.h"

namespace script {

// What is added to every value's count before the Kullback-Leibler
// divergence is taken, so that a value B lacks gives a finite figure.
constexpr double kDivergencePrior = 0.5;

// sqrt((KL(a || m) + KL(b || m)) / 2) in bits, m the mean of the two
// shares: 0 for equal shares, 1 for disjoint ones; empty when either has
// no bytes.
std::optional<double> jensenShannonDistance(const ByteCounts& a, const ByteCounts& b);

// KL(a || b) = sum of p log2(p / q) over the shares p of a and q of b,
// each count given kDivergencePrior more; empty when either has no bytes.
std::optional<double> smoothedDivergenceBits(const ByteCounts& a, const ByteCounts& b);

struct ShareChange {
  int code;
  double shareA;  // of a's bytes, 0 when a has none
  double shareB;
};

// The `most` values whose share changed most from a to b, the largest
// change first, the lower code first among equal ones.
std::vector<ShareChange> largestShareChanges(const ByteCounts& a, const ByteCounts& b, std::size_t most);

}  // namespace script
