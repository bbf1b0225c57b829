// The figures, each from exact integer sums turned into a double once.
#include "script/statistics.h"

#include <array>
#include <bit>
#include <boost/math/special_functions/gamma.hpp>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "count/figures.h"

namespace script {

// The upper tail of the chi-square distribution is the regularized gamma function Q(k/2, x/2),
// here with k = 255. A chi-square of 0 gives 100, and the result falls towards 0 as it grows.
double chiSquareProbabilityPercent(double chiSquare) { return 100 * boost::math::gamma_q(255 / 2.0, chiSquare / 2); }

double blockChiSquareProbabilityPercent(double chiSquare) {
  // Blocks of 4 KiB of random bytes give about 2,000 distinct chi-squares
  // and 256-byte blocks about 100, as each is then a function of the sum
  // of the squared counts: each thread keeps the probability of the last
  // one of each hash.
  struct Kept {
    double chiSquare = -1;
    double percent = 0;
  };
  constexpr int kHashBits = 11;
  thread_local std::array<Kept, std::size_t{1} << kHashBits> kept;
  const std::uint64_t hash = std::bit_cast<std::uint64_t>(chiSquare) * 0x9E3779B97F4A7C15;
  Kept& k = kept[hash >> (64 - kHashBits)];
  if (k.chiSquare != chiSquare) k = {chiSquare, chiSquareProbabilityPercent(chiSquare)};
  return k.percent;
}

Statistics statisticsOf(const ByteCounts& counts, const count::SerialSums& serial,
                        const count::MonteCarloSums& monteCarlo) {
  Statistics s;
  for (const std::int64_t n : counts) s.bytes += n;
  if (s.bytes == 0) return s;
  const double total = static_cast<double>(s.bytes);
  s.entropyBits = count::entropyBits(counts.data(), s.bytes);
  s.compressionPercent = 100 * (8 - *s.entropyBits) / 8;
  s.chiSquare = count::chiSquare(counts.data(), s.bytes);
  s.chiSquareProbabilityPercent = chiSquareProbabilityPercent(*s.chiSquare);
  count::WideSum valueSum = 0;
  count::WideSum squareSum = 0;
  for (int v = 0; v < 256; ++v) {
    valueSum += static_cast<count::WideSum>(counts[static_cast<std::size_t>(v)]) * v;
    squareSum += static_cast<count::WideSum>(counts[static_cast<std::size_t>(v)]) * v * v;
  }
  s.mean = static_cast<double>(valueSum) / total;
  if (monteCarlo.groups > 0) {
    s.monteCarloPi = 4.0 * static_cast<double>(monteCarlo.hits) / static_cast<double>(monteCarlo.groups);
    s.monteCarloErrorPercent = 100 * std::fabs(*s.monteCarloPi - std::numbers::pi) / std::numbers::pi;
  }
  // N * sum(x[i] x[i+1]) - sum(x)^2 over N * sum(x^2) - sum(x)^2, in
  // doubles: the integer terms pass 128 bits on inputs past 2^40 bytes.
  const double sum = static_cast<double>(valueSum);
  const double denominator = total * static_cast<double>(squareSum) - sum * sum;
  if (serial.bytes == s.bytes && denominator != 0) {
    s.serialCorrelation = (total * static_cast<double>(serial.products) - sum * sum) / denominator;
  }
  const count::MinEntropy m =
      count::minEntropyOf(counts.data(), s.bytes, serial.bytes == s.bytes ? std::optional(serial.joins) : std::nullopt);
  s.minEntropyBytes = m.byteMostCommon;
  s.minEntropyBits = m.bitMostCommon;
  s.minEntropyMarkov = m.bitMarkov;
  s.kind = kindOf({s.bytes, count::mostCommonCount(counts.data()), count::onlyTextBytes(counts.data()), *s.entropyBits,
                   *s.chiSquareProbabilityPercent});
  return s;
}

}  // namespace script
