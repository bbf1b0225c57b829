// The sums of squares exactly in 128 bits, the logarithms in long double.
#include "script/pair_figures.h"

#include <boost/math/special_functions/gamma.hpp>
#include <cmath>

#include "count/ordered_tallies.h"

namespace script {
namespace {

// The sum of n log2 n over the counts.
long double countTimesLog(std::int64_t n) {
  return n > 0 ? static_cast<long double>(n) * std::log2(static_cast<long double>(n)) : 0;
}

}  // namespace

PairFigures pairFiguresOf(const count::PairTable& pairs) {
  PairFigures f;
  count::WideSum pairSquares = 0;
  count::WideSum firstSquares = 0;
  long double pairLogs = 0;
  long double firstLogs = 0;
  for (std::size_t first = 0; first < 256; ++first) {
    std::int64_t row = 0;
    for (std::size_t second = 0; second < 256; ++second) {
      const std::int64_t n = pairs[first * 256 + second];
      row += n;
      f.distinct += n > 0;
      pairSquares += static_cast<count::WideSum>(n) * static_cast<count::WideSum>(n);
      pairLogs += countTimesLog(n);
    }
    f.pairs += row;
    firstSquares += static_cast<count::WideSum>(row) * static_cast<count::WideSum>(row);
    firstLogs += countTimesLog(row);
  }
  if (f.pairs == 0) return f;
  const auto m = static_cast<long double>(f.pairs);
  // H(pairs) - H(first) = (sum r log r - sum c log c) / m: log m cancels.
  f.conditionalEntropyBits = static_cast<double>(std::fmax(0.0L, (firstLogs - pairLogs) / m));
  // Never negative: each row's squares are at least its sum squared / 256.
  const count::WideSum difference = pairSquares * 65536 - firstSquares * 256;
  f.serialTest = static_cast<double>(static_cast<long double>(difference) / m);
  f.serialTestProbabilityPercent = 100 * boost::math::gamma_q(kSerialTestFreedom / 2.0, *f.serialTest / 2);
  return f;
}

}  // namespace script
