// The plain tally loops, and the table of the paths this build has.
#include "count/tally_paths.h"

#include <algorithm>

#if TALLOX_COUNT_PATH_AVX2
#include "count/cpu_x86.h"
#endif

namespace count {

// Plain loops that give the reference result and also count the edges the AVX2 loops leave over,
// so both must agree exactly. The table ranks the paths, and the first usable one is chosen once
// per process.
std::uint64_t neighbourProductsScalar(const unsigned char* bytes, std::size_t length) {
  std::uint64_t sum = 0;
  for (std::size_t i = 0; i + 1 < length; ++i) sum += std::uint32_t{bytes[i]} * bytes[i + 1];
  return sum;
}

std::int64_t monteCarloHitsScalar(const unsigned char* bytes, std::size_t groups) {
  constexpr std::uint64_t kCircle = std::uint64_t{0xFFFFFF} * 0xFFFFFF;
  std::int64_t hits = 0;
  for (std::size_t g = 0; g < groups; ++g) {
    const unsigned char* p = bytes + g * 6;
    const std::uint64_t x = std::uint64_t{p[0]} << 16 | std::uint64_t{p[1]} << 8 | p[2];
    const std::uint64_t y = std::uint64_t{p[3]} << 16 | std::uint64_t{p[4]} << 8 | p[5];
    // Neither side overflows, the sum staying below 2^49. Bytes FF FF FF 00 00 00 lie on the
    // circle and hit; a last byte of 01 misses.
    hits += x * x + y * y <= kCircle ? 1 : 0;
  }
  return hits;
}

std::span<const TallyPath> tallyPaths() {
  static const TallyPath paths[] = {
#if TALLOX_COUNT_PATH_AVX2
    {"avx2", neighbourProductsAvx2, monteCarloHitsAvx2, cpuHasAvx2()},
#endif
    {"scalar", neighbourProductsScalar, monteCarloHitsScalar, true},
  };
  return paths;
}

const TallyPath& chosenTallyPath() {
  // The scalar entry always matches, so the search never yields the end to dereference.
  static const TallyPath& path = *std::ranges::find_if(tallyPaths(), [](const TallyPath& p) { return p.runsHere; });
  return path;
}

}  // namespace count
