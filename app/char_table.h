// The table of the 256 byte values with their display names and counts.
#pragma once

#include <cstdint>

#include "platform/rules/short_string.h"

namespace app {

struct CharEntry {
  platform::ShortString<7> name;  // always exactly 7 characters
  std::uint8_t code = 0;
  std::int64_t count = 0;  // 64-bit: files of more than 2 GiB count right
};

// Rows 1 to 256. In code order row k holds code k-1, so a byte finds its
// row by its value without a search.
struct CharTable {
  CharEntry rows[256];
  CharEntry& row(int k) { return rows[k - 1]; }
  const CharEntry& row(int k) const { return rows[k - 1]; }
};

// Every row k gets code k-1, count 0 and its display name.
void buildCharTable(CharTable& table);

}  // namespace app
