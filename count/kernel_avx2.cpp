// The AVX2 packing path; this file alone is compiled for AVX2. Per 64
// bytes two compares give a mask of the bytes to keep, and each 8 of them
// are gathered to the front by one PSHUFB from a table of the 256 masks;
// runs of 64 bytes that hold only the value cost no more than the
// compares. It names intrinsics only, so that the tests also build it on
// SIMDe's portable stand-ins, which they include before it.
#ifndef SIMDE_ENABLE_NATIVE_ALIASES
#include <immintrin.h>
#endif

#include <cstddef>
#include <cstdint>

#include "count/kept_positions.h"
#include "count/pack_paths.h"

namespace count {
namespace {

std::uint64_t equalMask(const unsigned char* bytes64, __m256i repeated) {
  const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes64));
  const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes64 + 32));
  const auto lowMask = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, repeated)));
  const auto highMask = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, repeated)));
  return lowMask | std::uint64_t{highMask} << 32;
}

}  // namespace

std::size_t packOthersAvx2(const unsigned char* bytes, std::size_t length, unsigned char value, unsigned char* out) {
  const __m256i repeated = _mm256_set1_epi8(static_cast<char>(value));
  std::size_t packed = 0;
  for (std::size_t i = 0; i < length; i += 64) {
    const std::uint64_t others = ~equalMask(bytes + i, repeated);
    if (others == 0) continue;
    for (int group = 0; group < 8; ++group) {
      const unsigned mask = others >> (8 * group) & 0xFF;
      const __m128i eight = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes + i + 8 * group));
      const __m128i order = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kKeptPositions.of[mask]));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(out + packed), _mm_shuffle_epi8(eight, order));
      packed += static_cast<std::size_t>(__builtin_popcount(mask));
    }
  }
  return packed;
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
