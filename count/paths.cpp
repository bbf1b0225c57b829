// The table of the paths this build has, and the one this CPU runs.
#include "count/paths.h"

#include <algorithm>

#if TALLOX_COUNT_PATH_AVX2 || TALLOX_COUNT_PATH_AVX512
#include "count/cpu_x86.h"
#endif

namespace count {
namespace {

constexpr ByteLoop kEightTables = {countBytesEightTables, 8, nullptr};

#if TALLOX_COUNT_PATH_AVX2
// The byte-table loop by the processor's identity, never by timing: AMD's
// with AVX-512 (Zen 4 and later) count fastest into four tables from
// 256-bit loads (a tenth faster on Zen 5, as fast on random bytes and a
// tenth faster on the packed bytes of skewed data on Zen 4). Zen 4 stores
// at most one counter a cycle where the counters lie apart, which every
// byte-table loop reaches on random bytes; pairs store once for two bytes
// but wait on the second-level cache: three words of four as pairs and the
// fourth into the tables keep both busy, a seventh faster there. Zen 3
// (AVX2 alone) is bound the same way and its second-level cache keeps up
// with more pairs: five words of eight by pairs and three into four tables
// count random bytes 1.18 times as fast as the four-table loop, where
// eight tables make 1.08, three words of four 1.11 and four or six of
// eight 1.14-1.16. The others as they were measured first, into eight
// from 64-bit loads.
ByteLoop byteLoopOfThisX86() {
  if (cpuIsAmd() && cpuHasAvx512Vbmi2() && cpuHasAvx2())
    return {countBytesFourTablesAvx2, 4, countBytesThreeInFourByPairsAvx2};
  if (cpuIsZen3() && cpuHasAvx2()) return {countBytesFourTablesAvx2, 4, countBytesFiveInEightByPairsAvx2};
  return kEightTables;
}
#endif

}  // namespace

std::span<const CountPath> countPaths() {
  static const CountPath paths[] = {
#if TALLOX_COUNT_PATH_AVX512
    // Every processor with AVX-512 has AVX2, whose other loops it runs.
    {"avx512", packOthersAvx512, byteLoopOfThisX86(), neighbourProductsAvx2, monteCarloHitsAvx2, joinedOnesAvx2,
     cpuHasAvx512Vbmi2() && cpuHasAvx2()},
#endif
#if TALLOX_COUNT_PATH_NEON
    {"neon", packOthersNeon, kEightTables, neighbourProductsScalar, monteCarloHitsScalar, joinedOnesScalar, true},
#endif
#if TALLOX_COUNT_PATH_AVX2
    {"avx2", packOthersAvx2, byteLoopOfThisX86(), neighbourProductsAvx2, monteCarloHitsAvx2, joinedOnesAvx2,
     cpuHasAvx2()},
#endif
    {"scalar", nullptr, kEightTables, neighbourProductsScalar, monteCarloHitsScalar, joinedOnesScalar, true},
  };
  return paths;
}

const CountPath& chosenPath() {
  static const CountPath& path = *std::ranges::find_if(countPaths(), [](const CountPath& p) { return p.runsHere; });
  return path;
}

}  // namespace count
