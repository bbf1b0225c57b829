// The steps every byte-table loop shares: the eight bytes of a word, each
// into the table of its position, so that equal neighbours never wait on
// each other's stores, or its four byte pairs into the pair table; and
// the fold of the tables a loop filled.
#pragma once

#include <cstdint>

#include "count/tables.h"

namespace count {

// The four bytes of the word's low half go to tables 0 to 3, those of its
// high half to tables kHigh to kHigh + 3: 4 for eight tables, 0 for four.
// Each half is taken 16 bits at a time, whose high byte x86 reads without
// a shift. Forced inline: left as a call, it would cost a third of the
// speed.
template <int kHigh = 4>
[[gnu::always_inline]] inline void countWordInByteTables(ByteTables& tables, std::uint64_t word) {
  auto low = static_cast<std::uint32_t>(word);
  auto high = static_cast<std::uint32_t>(word >> 32);
  ++tables[0][low & 0xFF];
  ++tables[1][(low >> 8) & 0xFF];
  ++tables[kHigh][high & 0xFF];
  ++tables[kHigh + 1][(high >> 8) & 0xFF];
  low >>= 16;
  high >>= 16;
  ++tables[2][low & 0xFF];
  ++tables[3][low >> 8];
  ++tables[kHigh + 2][high & 0xFF];
  ++tables[kHigh + 3][high >> 8];
}

// The word's four 16-bit pairs, one increment each in the pair table of
// 65536 counters (index: first byte + 256 * second on a little-endian
// host; the fold credits both bytes of a pair on any).
[[gnu::always_inline]] inline void countWordInPairs(std::uint32_t* pairs, std::uint64_t word) {
  ++pairs[word & 0xFFFF];
  ++pairs[(word >> 16) & 0xFFFF];
  ++pairs[(word >> 32) & 0xFFFF];
  ++pairs[word >> 48];
}

// Adds the first `used` tables to counts[value]: a loop that fills four
// leaves the other four out of its fold.
template <typename Count>
void addByteTables(const ByteTables& tables, int used, Count* counts) {
  for (int table = 0; table < used; ++table) {
    for (int value = 0; value < 256; ++value) counts[value] += tables[table][value];
  }
}

}  // namespace count
