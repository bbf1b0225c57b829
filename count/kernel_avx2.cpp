// The AVX2 packing path; this file alone is compiled for AVX2.
#include <immintrin.h>

#include "count/pack_paths.h"
#include "count/pack_others_avx2.h"

namespace count {

std::size_t packOthersAvx2(const unsigned char* bytes, std::size_t length, unsigned char value, unsigned char* out) {
  return packOthersAvx2Loop(bytes, length, value, out);
}

}  // namespace count

// The in-order tallies' loops (count/tally_paths.h).
#include "count/tally_paths.h"

namespace count {

// 32 products a step: the bytes at even and at odd offsets as 16-bit lanes.
std::uint64_t neighbourProductsAvx2(const unsigned char* bytes, std::size_t length) {
  const __m256i lowBytes = _mm256_set1_epi16(0x00FF);
  // Each 32-bit lane gains at most 4 * 255 * 255 a step: 8192 steps fit.
  constexpr std::size_t kStepsBeforeFold = 8192;
  std::uint64_t sum = 0;
  std::size_t i = 0;
  while (i + 33 <= length) {
    __m256i lanes = _mm256_setzero_si256();
    for (std::size_t step = 0; step < kStepsBeforeFold && i + 33 <= length; ++step, i += 32) {
      const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + i));
      const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + i + 1));
      const __m256i even = _mm256_madd_epi16(_mm256_and_si256(a, lowBytes), _mm256_and_si256(b, lowBytes));
      const __m256i odd = _mm256_madd_epi16(_mm256_srli_epi16(a, 8), _mm256_srli_epi16(b, 8));
      lanes = _mm256_add_epi32(lanes, _mm256_add_epi32(even, odd));
    }
    alignas(32) std::uint32_t parts[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(parts), lanes);
    for (const std::uint32_t part : parts) sum += part;
  }
  return sum + neighbourProductsScalar(bytes + i, length - i);
}

// Four groups a step: their 24-byte x, y pairs as eight 32-bit lanes, the
// squares as 64-bit lanes, which hold them exactly.
std::int64_t monteCarloHitsAvx2(const unsigned char* bytes, std::size_t groups) {
  const __m256i spread = _mm256_setr_epi32(0, 1, 2, 3, 3, 4, 5, 6);  // bytes 12-27 to the upper lane
  const __m256i bigEndian = _mm256_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1,  //
                                             2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1);
  const __m256i circle = _mm256_set1_epi64x(std::int64_t{0xFFFFFF} * 0xFFFFFF);
  __m256i misses = _mm256_setzero_si256();
  std::size_t g = 0;
  // 32 bytes are loaded for 24: the last step keeps 8 bytes to spare.
  for (; g + 6 <= groups; g += 4) {
    const __m256i loaded = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + g * 6));
    const __m256i values = _mm256_shuffle_epi8(_mm256_permutevar8x32_epi32(loaded, spread), bigEndian);
    const __m256i xSquares = _mm256_mul_epu32(values, values);
    const __m256i ys = _mm256_srli_epi64(values, 32);
    const __m256i sums = _mm256_add_epi64(xSquares, _mm256_mul_epu32(ys, ys));
    misses = _mm256_sub_epi64(misses, _mm256_cmpgt_epi64(sums, circle));
  }
  alignas(32) std::int64_t parts[4];
  _mm256_store_si256(reinterpret_cast<__m256i*>(parts), misses);
  const std::int64_t missed = parts[0] + parts[1] + parts[2] + parts[3];
  return static_cast<std::int64_t>(g) - missed + monteCarloHitsScalar(bytes + g * 6, groups - g);
}

}  // namespace count
