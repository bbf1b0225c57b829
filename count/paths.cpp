// The table of the paths this build has, and the one this CPU runs.
#include "count/paths.h"

#include <algorithm>

#if TALLOX_COUNT_PATH_AVX2 || TALLOX_COUNT_PATH_AVX512
#include "count/cpu_x86.h"
#endif

namespace count {

std::span<const CountPath> countPaths() {
  static const CountPath paths[] = {
#if TALLOX_COUNT_PATH_AVX512
    // Every processor with AVX-512 has AVX2, whose tally loops it runs.
    {"avx512", packOthersAvx512, neighbourProductsAvx2, monteCarloHitsAvx2, cpuHasAvx512Vbmi2() && cpuHasAvx2()},
#endif
#if TALLOX_COUNT_PATH_NEON
    {"neon", packOthersNeon, neighbourProductsScalar, monteCarloHitsScalar, true},
#endif
#if TALLOX_COUNT_PATH_AVX2
    {"avx2", packOthersAvx2, neighbourProductsAvx2, monteCarloHitsAvx2, cpuHasAvx2()},
#endif
    {"scalar", nullptr, neighbourProductsScalar, monteCarloHitsScalar, true},
  };
  return paths;
}

const CountPath& chosenPath() {
  static const CountPath& path = *std::ranges::find_if(countPaths(), [](const CountPath& p) { return p.runsHere; });
  return path;
}

}  // namespace count
