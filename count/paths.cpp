// The table of the paths this build has, and the one this CPU runs.
#include "count/paths.h"

#include <algorithm>

#if TALLOX_COUNT_PATH_AVX2 || TALLOX_COUNT_PATH_AVX512
#include "count/cpu_x86.h"
#endif

namespace count {
namespace {

#if TALLOX_COUNT_PATH_AVX2
// The byte-table loop by the processor's identity, never by timing: AMD's
// Zen 5 and later count random bytes fastest into four tables from 256-bit
// loads (a tenth faster than eight from 64-bit ones), Zen 3 and 4 into
// eight from 256-bit loads (a twenty-fifth); the others as they were
// measured first, into eight from 64-bit loads.
CountBytes byteLoopOfThisX86() {
  if (!cpuIsAmd() || !cpuHasAvx2()) return countBytesEightTables;
  if (cpuFamily() >= 0x1A) return countBytesFourTablesAvx2;
  if (cpuFamily() == 0x19) return countBytesEightTablesAvx2;
  return countBytesEightTables;
}
#endif

}  // namespace

std::span<const CountPath> countPaths() {
  static const CountPath paths[] = {
#if TALLOX_COUNT_PATH_AVX512
    // Every processor with AVX-512 has AVX2, whose other loops it runs.
    {"avx512", packOthersAvx512, byteLoopOfThisX86(), neighbourProductsAvx2, monteCarloHitsAvx2,
     cpuHasAvx512Vbmi2() && cpuHasAvx2()},
#endif
#if TALLOX_COUNT_PATH_NEON
    {"neon", packOthersNeon, countBytesEightTables, neighbourProductsScalar, monteCarloHitsScalar, true},
#endif
#if TALLOX_COUNT_PATH_AVX2
    {"avx2", packOthersAvx2, byteLoopOfThisX86(), neighbourProductsAvx2, monteCarloHitsAvx2, cpuHasAvx2()},
#endif
    {"scalar", nullptr, countBytesEightTables, neighbourProductsScalar, monteCarloHitsScalar, true},
  };
  return paths;
}

const CountPath& chosenPath() {
  static const CountPath& path = *std::ranges::find_if(countPaths(), [](const CountPath& p) { return p.runsHere; });
  return path;
}

}  // namespace count
