// The AVX2 loop of the bits where neighbouring bytes meet
// (count/paths.h); this file alone of them is compiled for AVX2.
#include <immintrin.h>

#include <bit>

#include "count/paths.h"

namespace count {

// 32 pairs a step: each 16-bit lane shifted left by 7 moves the last bit
// of both its bytes to their first, where the byte after each has its own.
std::int64_t joinedOnesAvx2(const unsigned char* bytes, std::size_t length) {
  std::int64_t ones = 0;
  std::size_t i = 0;
  for (; i + 33 <= length; i += 32) {
    const __m256i here = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + i));
    const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + i + 1));
    const auto met = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_and_si256(_mm256_slli_epi16(here, 7), next)));
    ones += std::popcount(met);
  }
  return ones + joinedOnesScalar(bytes + i, length - i);
}

}  // namespace count
