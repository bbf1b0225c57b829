// The figures of a counted range from its counts and its in-order sums,
// and the probability of a chi-square for random bytes.
#pragma once

#include "count/run_tallies.h"
#include "script/results.h"

namespace script {

// The probability, in percent, that 256 equally likely values give a
// chi-square above this one (255 degrees of freedom).
double chiSquareProbabilityPercent(double chiSquare);
// The same, worked out once per thread for each of the few values the
// blocks of one size give.
double blockChiSquareProbabilityPercent(double chiSquare);

Statistics statisticsOf(const ByteCounts& counts, const count::SerialSums& serial,
                        const count::MonteCarloSums& monteCarlo);

}  // namespace script
