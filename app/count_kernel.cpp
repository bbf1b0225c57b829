// Counting mostly by pairs: of every 8 bytes, three 16-bit pairs are one
// increment each in a table of the 65536 byte pairs, and the last two
// bytes go to small byte tables. The pairs halve the stores of counting
// byte by byte, and text keeps its few hot pairs in the first-level
// cache; the byte tables keep random data, whose pairs spread over the
// whole 256 KiB table, from waiting on the second-level cache alone. The
// tables are folded into byte counts only when taken, or before a pair
// could pass the range of its 32-bit counter.
#include "app/count_kernel.h"

#include <cstring>

namespace app {
namespace {

void foldTables(CountTables& t) {
  for (int second = 0; second < 256; ++second) {
    for (int first = 0; first < 256; ++first) {
      const std::uint32_t n = t.pairCounts[first + 256 * second];
      t.foldedCounts[first] += n;
      t.foldedCounts[second] += n;
    }
  }
  for (int value = 0; value < 256; ++value) {
    for (const auto& table : t.byteCounts) t.foldedCounts[value] += table[value];
  }
  std::memset(t.pairCounts, 0, sizeof t.pairCounts);
  std::memset(t.byteCounts, 0, sizeof t.byteCounts);
  t.bytesSinceFold = 0;
}

}  // namespace

void addByteCounts(CountTables& t, const unsigned char* bytes, std::size_t length) {
  if (t.bytesSinceFold + length > kFoldAfterBytes) foldTables(t);
  t.bytesSinceFold += length;
  std::size_t i = 0;
  for (; i + 16 <= length; i += 16) {
    std::uint64_t low, high;
    std::memcpy(&low, bytes + i, sizeof low);
    std::memcpy(&high, bytes + i + 8, sizeof high);
    ++t.pairCounts[low & 0xFFFF];
    ++t.pairCounts[high & 0xFFFF];
    ++t.pairCounts[(low >> 16) & 0xFFFF];
    ++t.pairCounts[(high >> 16) & 0xFFFF];
    ++t.pairCounts[(low >> 32) & 0xFFFF];
    ++t.pairCounts[(high >> 32) & 0xFFFF];
    ++t.byteCounts[0][(low >> 48) & 0xFF];
    ++t.byteCounts[1][(high >> 48) & 0xFF];
    ++t.byteCounts[2][low >> 56];
    ++t.byteCounts[3][high >> 56];
  }
  for (; i < length; ++i) ++t.foldedCounts[bytes[i]];
}

void takeByteCounts(CountTables& t, std::int64_t counts[256]) {
  foldTables(t);
  for (int value = 0; value < 256; ++value) counts[value] += t.foldedCounts[value];
  std::memset(t.foldedCounts, 0, sizeof t.foldedCounts);
}

void addByteCountsPlain(const unsigned char* bytes, std::size_t length, std::int64_t counts[256]) {
  for (std::size_t i = 0; i < length; ++i) ++counts[bytes[i]];
}

}  // namespace app
