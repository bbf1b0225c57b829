// The byte-table loop with 256-bit loads; this file alone of them is
// compiled for AVX2. One load per 32 bytes, whose four words are taken out
// of the vector and counted into four tables, one per byte of a 32-bit
// half: fewer loads beside the counters' own, and half the tables. It
// names intrinsics only, so that the tests also build it on SIMDe's
// portable stand-ins, which they include before it.
#ifndef SIMDE_ENABLE_NATIVE_ALIASES
#include <immintrin.h>
#endif

#include <cstddef>
#include <cstdint>

#include "count/byte_tables.h"
#include "count/paths.h"

namespace count {

std::size_t countBytesFourTablesAvx2(ByteTables& tables, const unsigned char* bytes, std::size_t length) {
  constexpr int kFourTables = 0;  // both halves of a word into tables 0 to 3
  std::size_t i = 0;
  for (; i + 32 <= length; i += 32) {
    const __m256i chunk = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + i));
    const __m128i low = _mm256_castsi256_si128(chunk);
    const __m128i high = _mm256_extracti128_si256(chunk, 1);
    countWordInByteTables<kFourTables>(tables, static_cast<std::uint64_t>(_mm_cvtsi128_si64(low)));
    countWordInByteTables<kFourTables>(tables, static_cast<std::uint64_t>(_mm_extract_epi64(low, 1)));
    countWordInByteTables<kFourTables>(tables, static_cast<std::uint64_t>(_mm_cvtsi128_si64(high)));
    countWordInByteTables<kFourTables>(tables, static_cast<std::uint64_t>(_mm_extract_epi64(high, 1)));
  }
  return i;
}

}  // namespace count
