// The eight-table reference loop. The tables hold 264 counters each, so
// that one value's counters in two tables never share an offset within
// 4 KiB; they are added to the caller's counts after at most 2^32 - 8
// bytes, before a 32-bit counter could overflow.
#include "bench/eight_tables.h"

#include <algorithm>
#include <cstring>

namespace bench {

void countWithEightTables(const unsigned char* bytes, std::size_t length, std::int64_t counts[256]) {
  constexpr std::size_t kBytesPerFlush = (std::size_t{1} << 32) - 8;
  while (length >= 8) {
    std::uint32_t tables[8][264] = {};
    const std::size_t words = std::min(length, kBytesPerFlush) / 8;
    for (std::size_t w = 0; w < words; ++w, bytes += 8) {
      std::uint64_t word;
      std::memcpy(&word, bytes, sizeof word);
      for (int position = 0; position < 8; ++position) ++tables[position][(word >> (8 * position)) & 0xFF];
    }
    length -= 8 * words;
    for (const auto& table : tables) {
      for (int value = 0; value < 256; ++value) counts[value] += table[value];
    }
  }
  for (std::size_t i = 0; i < length; ++i) ++counts[bytes[i]];
}

}  // namespace bench
