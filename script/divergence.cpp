// Shares as doubles from exact counts, each term p log2(p / q) taken only
// where p is not 0.
#include "script/divergence.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace script {
namespace {

// Turns two tables of 256 counts into shares of their totals and measures how far apart these are.
// Each public function takes both totals first; the two figures are refused when either is 0,
// while the list of changes goes on with shares of 0.
std::int64_t totalOf(const ByteCounts& counts) {
  return std::accumulate(counts.begin(), counts.end(), std::int64_t{0});
}

double shareOf(std::int64_t count, std::int64_t total) {
  return total > 0 ? static_cast<double>(count) / static_cast<double>(total) : 0;
}

}  // namespace

std::optional<double> jensenShannonDistance(const ByteCounts& a, const ByteCounts& b) {
  const std::int64_t totalA = totalOf(a);
  const std::int64_t totalB = totalOf(b);
  if (totalA == 0 || totalB == 0) return std::nullopt;
  double divergence = 0;
  for (std::size_t v = 0; v < 256; ++v) {
    const double p = shareOf(a[v], totalA);
    const double q = shareOf(b[v], totalB);
    const double m = (p + q) / 2;
    // A share of 0 would give 0 times minus infinity, which is NaN. Where p is above 0, so is m.
    // Disjoint inputs add 1 from each side: 2, halved, gives distance 1.
    if (p > 0) divergence += p * std::log2(p / m);
    if (q > 0) divergence += q * std::log2(q / m);
  }
  // Rounding can leave a sum just below 0, whose root would be NaN.
  return std::sqrt(std::max(0.0, divergence / 2));
}

std::optional<double> smoothedDivergenceBits(const ByteCounts& a, const ByteCounts& b) {
  const std::int64_t totalA = totalOf(a);
  const std::int64_t totalB = totalOf(b);
  if (totalA == 0 || totalB == 0) return std::nullopt;
  // The prior is added 256 times, 128 in all, so the shares still sum to 1.
  const double wholeA = static_cast<double>(totalA) + 256 * kDivergencePrior;
  const double wholeB = static_cast<double>(totalB) + 256 * kDivergencePrior;
  double divergence = 0;
  for (std::size_t v = 0; v < 256; ++v) {
    const double p = (static_cast<double>(a[v]) + kDivergencePrior) / wholeA;
    const double q = (static_cast<double>(b[v]) + kDivergencePrior) / wholeB;
    // Needs no test for 0, since the prior keeps p and q above it.
    divergence += p * std::log2(p / q);
  }
  return std::max(0.0, divergence);
}

std::vector<ShareChange> largestShareChanges(const ByteCounts& a, const ByteCounts& b, std::size_t most) {
  const std::int64_t totalA = totalOf(a);
  const std::int64_t totalB = totalOf(b);
  std::vector<ShareChange> changes;
  for (std::size_t v = 0; v < 256; ++v) {
    changes.push_back({static_cast<int>(v), shareOf(a[v], totalA), shareOf(b[v], totalB)});
  }
  const auto size = [](const ShareChange& c) { return std::fabs(c.shareB - c.shareA); };
  // The list is in code order beforehand, and a stable sort leaves equal changes that way.
  std::stable_sort(changes.begin(), changes.end(),
                   [&](const ShareChange& x, const ShareChange& y) { return size(x) > size(y); });
  changes.resize(std::min(most, changes.size()));
  return changes;
}

}  // namespace script
