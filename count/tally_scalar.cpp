// The plain loops of the in-order tallies, which run anywhere and are
// what the vector ones are checked against.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "count/paths.h"

namespace count {

std::uint64_t neighbourProductsScalar(const unsigned char* bytes, std::size_t length) {
  std::uint64_t sum = 0;
  for (std::size_t i = 0; i + 1 < length; ++i) sum += std::uint32_t{bytes[i]} * bytes[i + 1];
  return sum;
}

std::int64_t monteCarloHitsScalar(const unsigned char* bytes, std::size_t groups) {
  constexpr std::uint64_t kCircle = std::uint64_t{0xFFFFFF} * 0xFFFFFF;
  std::int64_t hits = 0;
  for (std::size_t g = 0; g < groups; ++g) {
    const unsigned char* p = bytes + g * 6;
    const std::uint64_t x = std::uint64_t{p[0]} << 16 | std::uint64_t{p[1]} << 8 | p[2];
    const std::uint64_t y = std::uint64_t{p[3]} << 16 | std::uint64_t{p[4]} << 8 | p[5];
    hits += x * x + y * y <= kCircle ? 1 : 0;
  }
  return hits;
}

std::int64_t joinedOnesScalar(const unsigned char* bytes, std::size_t length) {
  // Eight pairs a word: each byte's last bit moved to its first, against the next byte's.
  constexpr std::uint64_t kFirstBits = 0x8080808080808080;
  constexpr std::uint64_t kPairedLanes = 0x00FF00FF00FF00FF;
  std::int64_t ones = 0;
  std::size_t i = 0;
  while (i + 9 <= length) {
    std::uint64_t lanes = 0;  // a byte lane gains at most 1 a word
    for (int word = 0; word < 255 && i + 9 <= length; ++word, i += 8) {
      std::uint64_t here, next;
      std::memcpy(&here, bytes + i, sizeof here);
      std::memcpy(&next, bytes + i + 1, sizeof next);
      lanes += (here << 7 & next & kFirstBits) >> 7;
    }
    const std::uint64_t pairs = (lanes & kPairedLanes) + (lanes >> 8 & kPairedLanes);
    ones += static_cast<std::int64_t>(pairs * 0x0001000100010001 >> 48);
  }
  for (; i + 1 < length; ++i) ones += bytes[i] & bytes[i + 1] >> 7;
  return ones;
}

}  // namespace count
