// The table of the packing paths this build has.
#include "count/pack_paths.h"

#if TALLOX_COUNT_PATH_AVX2 || TALLOX_COUNT_PATH_AVX512
#include "count/cpu_x86.h"
#endif

namespace count {

std::span<const CountPath> countPaths() {
  static const CountPath paths[] = {
#if TALLOX_COUNT_PATH_AVX512
    {"avx512", packOthersAvx512, cpuHasAvx512Vbmi2()},
#endif
#if TALLOX_COUNT_PATH_NEON
    {"neon", packOthersNeon, true},
#endif
#if TALLOX_COUNT_PATH_AVX2
    {"avx2", packOthersAvx2, cpuHasAvx2()},
#endif
    {"scalar", nullptr, true},
  };
  return paths;
}

}  // namespace count
