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
#include "count/paths.h"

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
