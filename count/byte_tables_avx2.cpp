// The byte-table loops with 256-bit loads; this file alone of them is
// compiled for AVX2. One load per 32 bytes, whose four words are taken
// out of the vector: fewer loads beside the counters' own. It names
// intrinsics only, so that the tests also build it on SIMDe's portable
// stand-ins, which they include before it.
#ifndef SIMDE_ENABLE_NATIVE_ALIASES
#include <immintrin.h>
#endif

#include <cstddef>
#include <cstdint>

#include "count/byte_tables.h"
#include "count/paths.h"

namespace count {
namespace {

template <int kHigh>
std::size_t countWithWideLoads(ByteTables& tables, const unsigned char* bytes, std::size_t length) {
  std::size_t i = 0;
  for (; i + 32 <= length; i += 32) {
    const __m256i chunk = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + i));
    const __m128i low = _mm256_castsi256_si128(chunk);
    const __m128i high = _mm256_extracti128_si256(chunk, 1);
    countWordInByteTables<kHigh>(tables, static_cast<std::uint64_t>(_mm_cvtsi128_si64(low)));
    countWordInByteTables<kHigh>(tables, static_cast<std::uint64_t>(_mm_extract_epi64(low, 1)));
    countWordInByteTables<kHigh>(tables, static_cast<std::uint64_t>(_mm_cvtsi128_si64(high)));
    countWordInByteTables<kHigh>(tables, static_cast<std::uint64_t>(_mm_extract_epi64(high, 1)));
  }
  return i;
}

}  // namespace

std::size_t countBytesEightTablesAvx2(ByteTables& tables, const unsigned char* bytes, std::size_t length) {
  return countWithWideLoads<4>(tables, bytes, length);
}

std::size_t countBytesFourTablesAvx2(ByteTables& tables, const unsigned char* bytes, std::size_t length) {
  return countWithWideLoads<0>(tables, bytes, length);
}

}  // namespace count
