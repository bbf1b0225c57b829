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

constexpr std::uint64_t kFoldAfterBytes = std::uint64_t{1} << 32;  // a pair counter sees at most half

std::uint32_t pairCounts[65536];  // index: first byte + 256 * second byte
std::uint32_t byteCounts[4][256];
std::int64_t foldedCounts[256];
std::uint64_t bytesSinceFold = 0;

void foldTables() {
  for (int second = 0; second < 256; ++second) {
    for (int first = 0; first < 256; ++first) {
      const std::uint32_t n = pairCounts[first + 256 * second];
      foldedCounts[first] += n;
      foldedCounts[second] += n;
    }
  }
  for (int value = 0; value < 256; ++value) {
    for (const auto& table : byteCounts) foldedCounts[value] += table[value];
  }
  std::memset(pairCounts, 0, sizeof pairCounts);
  std::memset(byteCounts, 0, sizeof byteCounts);
  bytesSinceFold = 0;
}

}  // namespace

void addByteCounts(const unsigned char* bytes, std::size_t length) {
  if (bytesSinceFold + length > kFoldAfterBytes) foldTables();
  bytesSinceFold += length;
  std::size_t i = 0;
  for (; i + 16 <= length; i += 16) {
    std::uint64_t low, high;
    std::memcpy(&low, bytes + i, sizeof low);
    std::memcpy(&high, bytes + i + 8, sizeof high);
    ++pairCounts[low & 0xFFFF];
    ++pairCounts[high & 0xFFFF];
    ++pairCounts[(low >> 16) & 0xFFFF];
    ++pairCounts[(high >> 16) & 0xFFFF];
    ++pairCounts[(low >> 32) & 0xFFFF];
    ++pairCounts[(high >> 32) & 0xFFFF];
    ++byteCounts[0][(low >> 48) & 0xFF];
    ++byteCounts[1][(high >> 48) & 0xFF];
    ++byteCounts[2][low >> 56];
    ++byteCounts[3][high >> 56];
  }
  for (; i < length; ++i) ++foldedCounts[bytes[i]];
}

void takeByteCounts(std::int64_t counts[256]) {
  foldTables();
  for (int value = 0; value < 256; ++value) counts[value] += foldedCounts[value];
  std::memset(foldedCounts, 0, sizeof foldedCounts);
}

void addByteCountsPlain(const unsigned char* bytes, std::size_t length, std::int64_t counts[256]) {
  for (std::size_t i = 0; i < length; ++i) ++counts[bytes[i]];
}

}  // namespace app
