// For each 8-bit mask of bytes to keep, where those bytes go when they are
// gathered to the front: the table the byte-shuffle packing loops share.
#pragma once

namespace count {
namespace {

// For each 8-bit mask, the positions of its set bits, lowest first.
struct KeptPositions {
  unsigned char of[256][8];
};

constexpr KeptPositions keptPositions() {
  KeptPositions table{};
  for (int mask = 0; mask < 256; ++mask) {
    int kept = 0;
    for (int bit = 0; bit < 8; ++bit) {
      if (mask >> bit & 1) table.of[mask][kept++] = static_cast<unsigned char>(bit);
    }
  }
  return table;
}

constexpr KeptPositions kKeptPositions = keptPositions();

}  // namespace
}  // namespace count
