// Counting with four partial tables, so that runs of equal bytes do not
// wait on one counter, merged into the caller's counts at the end.
#include "app/count_kernel.h"

#include <cstring>

namespace app {

void addByteCounts(const unsigned char* bytes, std::size_t length, std::int64_t counts[256]) {
  // 32-bit partial counts are enough for any run below 4 GiB per table.
  std::uint32_t partial[4][256];
  std::memset(partial, 0, sizeof partial);
  std::size_t i = 0;
  for (; i + 8 <= length; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes + i, sizeof word);
    ++partial[0][word & 0xFF];
    ++partial[1][(word >> 8) & 0xFF];
    ++partial[2][(word >> 16) & 0xFF];
    ++partial[3][(word >> 24) & 0xFF];
    ++partial[0][(word >> 32) & 0xFF];
    ++partial[1][(word >> 40) & 0xFF];
    ++partial[2][(word >> 48) & 0xFF];
    ++partial[3][word >> 56];
  }
  for (; i < length; ++i) ++partial[0][bytes[i]];
  for (int value = 0; value < 256; ++value) {
    counts[value] += static_cast<std::int64_t>(partial[0][value]) + partial[1][value] + partial[2][value] +
                     partial[3][value];
  }
}

void addByteCountsPlain(const unsigned char* bytes, std::size_t length, std::int64_t counts[256]) {
  for (std::size_t i = 0; i < length; ++i) ++counts[bytes[i]];
}

}  // namespace app
