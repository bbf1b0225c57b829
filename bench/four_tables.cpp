// The four-table reference loop. The tables hold 264 counters each, so
// that one value's counters in two tables never share an offset within
// 4 KiB; they are added to the caller's counts after at most 2^32 - 32
// bytes, before a 32-bit counter could overflow (each sees a quarter).
#include "bench/four_tables.h"

#include <algorithm>
#include <cstring>

namespace bench {

void countWithFourTables(const unsigned char* bytes, std::size_t length, std::int64_t counts[256]) {
  constexpr std::size_t kBytesPerFlush = (std::size_t{1} << 32) - 32;
  while (length >= 32) {
    std::uint32_t tables[4][264] = {};
    const std::size_t steps = std::min(length, kBytesPerFlush) / 32;
    for (std::size_t s = 0; s < steps; ++s, bytes += 32) {
      std::uint64_t words[4];
      std::memcpy(words, bytes, sizeof words);
      for (const std::uint64_t word : words) {
        for (auto half : {static_cast<std::uint32_t>(word), static_cast<std::uint32_t>(word >> 32)}) {
          ++tables[0][half & 0xFF];
          ++tables[1][(half >> 8) & 0xFF];
          half >>= 16;  // its high byte read without a shift
          ++tables[2][half & 0xFF];
          ++tables[3][half >> 8];
        }
      }
    }
    length -= 32 * steps;
    for (const auto& table : tables) {
      for (int value = 0; value < 256; ++value) counts[value] += table[value];
    }
  }
  for (std::size_t i = 0; i < length; ++i) ++counts[bytes[i]];
}

}  // namespace bench
