// The byte-table loops with 256-bit loads; this file alone of them is
// compiled for AVX2. One load per 32 bytes, whose four words are taken out
// of the vector and counted into four tables, one per byte of a 32-bit
// half: fewer loads beside the counters' own, and half the tables; or
// some of the words by their pairs and the others into the tables. It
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
namespace {

constexpr int kFourTables = 0;  // both halves of a word into tables 0 to 3

struct Words {
  std::uint64_t word[4];
};

[[gnu::always_inline]] inline Words wordsAt(const unsigned char* bytes) {
  const __m256i chunk = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
  const __m128i low = _mm256_castsi256_si128(chunk);
  const __m128i high = _mm256_extracti128_si256(chunk, 1);
  return {{static_cast<std::uint64_t>(_mm_cvtsi128_si64(low)), static_cast<std::uint64_t>(_mm_extract_epi64(low, 1)),
           static_cast<std::uint64_t>(_mm_cvtsi128_si64(high)),
           static_cast<std::uint64_t>(_mm_extract_epi64(high, 1))}};
}

}  // namespace

std::size_t countBytesFourTablesAvx2(ByteTables& tables, const unsigned char* bytes, std::size_t length) {
  std::size_t i = 0;
  for (; i + 32 <= length; i += 32) {
    const Words words = wordsAt(bytes + i);
    for (const std::uint64_t word : words.word) countWordInByteTables<kFourTables>(tables, word);
  }
  return i;
}

std::size_t countBytesThreeInFourByPairsAvx2(ByteTables& tables, std::uint32_t* pairs, const unsigned char* bytes,
                                             std::size_t length) {
  std::size_t i = 0;
  for (; i + 32 <= length; i += 32) {
    const Words words = wordsAt(bytes + i);
    countWordInPairs(pairs, words.word[0]);
    countWordInPairs(pairs, words.word[1]);
    countWordInPairs(pairs, words.word[2]);
    countWordInByteTables<kFourTables>(tables, words.word[3]);
  }
  return i;
}

// Two loads a step: five of the eight words by pairs, three into the
// tables; a last 32 bytes as the four-table loop counts them.
std::size_t countBytesFiveInEightByPairsAvx2(ByteTables& tables, std::uint32_t* pairs, const unsigned char* bytes,
                                             std::size_t length) {
  std::size_t i = 0;
  for (; i + 64 <= length; i += 64) {
    const Words first = wordsAt(bytes + i);
    const Words second = wordsAt(bytes + i + 32);
    countWordInPairs(pairs, first.word[0]);
    countWordInPairs(pairs, first.word[1]);
    countWordInPairs(pairs, first.word[2]);
    countWordInPairs(pairs, second.word[0]);
    countWordInPairs(pairs, second.word[1]);
    countWordInByteTables<kFourTables>(tables, first.word[3]);
    countWordInByteTables<kFourTables>(tables, second.word[2]);
    countWordInByteTables<kFourTables>(tables, second.word[3]);
  }
  if (i + 32 <= length) {
    const Words words = wordsAt(bytes + i);
    for (const std::uint64_t word : words.word) countWordInByteTables<kFourTables>(tables, word);
    i += 32;
  }
  return i;
}

}  // namespace count
