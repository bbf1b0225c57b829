// The byte-table loops with 64-bit loads, which run anywhere.
#include <cstring>

#include "count/byte_tables.h"
#include "count/paths.h"

namespace count {
namespace {

template <int kHigh>
std::size_t countWithWordLoads(ByteTables& tables, const unsigned char* bytes, std::size_t length) {
  std::size_t i = 0;
  for (; i + 16 <= length; i += 16) {
    std::uint64_t first, second;
    std::memcpy(&first, bytes + i, sizeof first);
    std::memcpy(&second, bytes + i + 8, sizeof second);
    countWordInByteTables<kHigh>(tables, first);
    countWordInByteTables<kHigh>(tables, second);
  }
  return i;
}

}  // namespace

std::size_t countBytesEightTables(ByteTables& tables, const unsigned char* bytes, std::size_t length) {
  return countWithWordLoads<4>(tables, bytes, length);
}

std::size_t countBytesFourTables(ByteTables& tables, const unsigned char* bytes, std::size_t length) {
  return countWithWordLoads<0>(tables, bytes, length);
}

}  // namespace count
