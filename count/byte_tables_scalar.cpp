// The byte-table loop with 64-bit loads, which runs anywhere: eight
// tables, one per byte of a word.
#include <cstring>

#include "count/byte_tables.h"
#include "count/paths.h"

namespace count {

std::size_t countBytesEightTables(ByteTables& tables, const unsigned char* bytes, std::size_t length) {
  std::size_t i = 0;
  for (; i + 16 <= length; i += 16) {
    std::uint64_t first, second;
    std::memcpy(&first, bytes + i, sizeof first);
    std::memcpy(&second, bytes + i + 8, sizeof second);
    countWordInByteTables(tables, first);
    countWordInByteTables(tables, second);
  }
  return i;
}

}  // namespace count
