// The plain loops of the in-order tallies, which run anywhere and are
// what the vector ones are checked against.
#include <cstddef>
#include <cstdint>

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

}  // namespace count
