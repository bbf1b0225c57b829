// The AVX2 loops of the in-order tallies (count/paths.h); this file
// alone of them is compiled for AVX2. It names intrinsics only, so that the
// tests also build it on SIMDe's portable stand-ins.
#ifndef SIMDE_ENABLE_NATIVE_ALIASES
#include <immintrin.h>
#endif

#include "count/paths.h"

namespace count {

namespace {

// Four 64-bit lanes' worth of 32-bit lane sums, added up.
std::uint64_t sumOfLanes(__m256i lanes) {
  const __m256i low = _mm256_and_si256(lanes, _mm256_set1_epi64x(0xFFFFFFFF));
  const __m256i wide = _mm256_add_epi64(low, _mm256_srli_epi64(lanes, 32));
  const __m128i half = _mm_add_epi64(_mm256_castsi256_si128(wide), _mm256_extracti128_si256(wide, 1));
  return static_cast<std::uint64_t>(_mm_cvtsi128_si64(half)) + static_cast<std::uint64_t>(_mm_extract_epi64(half, 1));
}

}  // namespace

// 64 products a step. A 16-bit lane of the bytes from i holds the pair
// (i, i + 1) of an even i: its low byte times its high one is that pair's
// product, and the same high byte times the low byte of the lane from
// i + 2 the product of the odd pair (i + 1, i + 2). One shift for two
// products: the shifts, not the multiplies, set the pace.
std::uint64_t neighbourProductsAvx2(const unsigned char* bytes, std::size_t length) {
  const __m256i lowBytes = _mm256_set1_epi16(0x00FF);
  const auto load = [bytes](std::size_t at) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + at));
  };
  // A 32-bit lane of each sum gains at most 4 * 255 * 255 a step.
  constexpr std::size_t kStepsBeforeFold = 16384;
  std::uint64_t sum = 0;
  std::size_t i = 0;
  while (i + 66 <= length) {
    __m256i even = _mm256_setzero_si256();
    __m256i odd = _mm256_setzero_si256();
    for (std::size_t step = 0; step < kStepsBeforeFold && i + 66 <= length; ++step, i += 64) {
      for (const std::size_t half : {std::size_t{0}, std::size_t{32}}) {
        const __m256i pairs = load(i + half);
        const __m256i high = _mm256_srli_epi16(pairs, 8);
        even = _mm256_add_epi32(even, _mm256_madd_epi16(_mm256_and_si256(pairs, lowBytes), high));
        odd = _mm256_add_epi32(odd, _mm256_madd_epi16(high, _mm256_and_si256(load(i + half + 2), lowBytes)));
      }
    }
    sum += sumOfLanes(even) + sumOfLanes(odd);
  }
  return sum + neighbourProductsScalar(bytes + i, length - i);
}

// Sixteen groups a step, judged by the top 15 bits of x and of y: with
// xh = x >> 9 and yh = y >> 9, x^2 + y^2 lies in
// [2^18 (xh^2 + yh^2), 2^18 ((xh + 1)^2 + (yh + 1)^2)), and
// (xh + 1)^2 + (yh + 1)^2 is at most xh^2 + yh^2 + 131070. So a group is
// surely a hit when xh^2 + yh^2 <= floor(r^2 / 2^18) - 131070 and surely
// a miss above floor(r^2 / 2^18) = 2^30 - 128, r = 2^24 - 1; xh^2 + yh^2
// is one multiply-add of 16-bit lanes. A step with a group in between,
// about one in 650 of random data, is counted exactly.
std::int64_t monteCarloHitsAvx2(const unsigned char* bytes, std::size_t groups) {
  // 32 bytes from 4 before group k hold groups k, k + 1 at 4 and 10 of
  // the low lane and k + 2, k + 3 at 0 and 6 of the high one. Of each
  // group, x >> 8 and y >> 8 go to 16-bit lanes: from groups k to k + 3 to
  // the low halves of the lanes, from k + 4 to k + 7 to the high halves.
  const __m256i pickFirstFour = _mm256_setr_epi8(5, 4, 8, 7, 11, 10, 14, 13, -1, -1, -1, -1, -1, -1, -1, -1,  //
                                                 1, 0, 4, 3, 7, 6, 10, 9, -1, -1, -1, -1, -1, -1, -1, -1);
  const __m256i pickLastFour = _mm256_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, 5, 4, 8, 7, 11, 10, 14, 13,  //
                                                -1, -1, -1, -1, -1, -1, -1, -1, 1, 0, 4, 3, 7, 6, 10, 9);
  constexpr int kSurelyOut = (1 << 30) - 128;
  const __m256i surelyOut = _mm256_set1_epi32(kSurelyOut);
  const __m256i aboveSurelyIn = _mm256_set1_epi32(kSurelyOut - 131070 + 1);
  // Eight groups from `at`: -1 in the lanes of sure hits to `in`, and -1
  // in every lane whose group is sure.
  const auto judgeEight = [&](const unsigned char* at, __m256i& in) {
    const __m256i firstFour = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at - 4));
    const __m256i lastFour = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 20));
    const __m256i tops = _mm256_srli_epi16(
        _mm256_or_si256(_mm256_shuffle_epi8(firstFour, pickFirstFour), _mm256_shuffle_epi8(lastFour, pickLastFour)), 1);
    const __m256i bounds = _mm256_madd_epi16(tops, tops);
    in = _mm256_cmpgt_epi32(aboveSurelyIn, bounds);
    return _mm256_or_si256(in, _mm256_cmpgt_epi32(bounds, surelyOut));
  };
  // The loads reach 4 bytes before a step and 4 after it: the first group
  // and what is left after the last step are counted one by one.
  if (groups < 18) return monteCarloHitsScalar(bytes, groups);
  std::int64_t hits = monteCarloHitsScalar(bytes, 1);
  // A 32-bit lane of the count gains at most 2 a step.
  constexpr std::size_t kStepsBeforeFold = std::size_t{1} << 29;
  std::size_t g = 1;
  while (g + 17 <= groups) {
    __m256i surelyIn = _mm256_setzero_si256();  // counts down
    for (std::size_t step = 0; step < kStepsBeforeFold && g + 17 <= groups; ++step, g += 16) {
      const unsigned char* at = bytes + g * 6;
      __m256i in[2];
      const __m256i sure = _mm256_and_si256(judgeEight(at, in[0]), judgeEight(at + 48, in[1]));
      if (_mm256_movemask_epi8(sure) == -1) {
        surelyIn = _mm256_add_epi32(surelyIn, _mm256_add_epi32(in[0], in[1]));
      } else {
        hits += monteCarloHitsScalar(at, 16);
      }
    }
    alignas(32) std::int32_t lanes[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), surelyIn);
    for (const std::int32_t lane : lanes) hits -= lane;
  }
  return hits + monteCarloHitsScalar(bytes + g * 6, groups - g);
}

}  // namespace count
