// The packing path for any CPU: eight word compares pass over 64 bytes
// that hold only the value; in others each byte is written and kept only
// when it differs, so no byte costs a branch.
#include <cstdint>
#include <cstring>

#include "count/pack_paths.h"

namespace count {
namespace {

bool allEqual(const unsigned char* bytes64, std::uint64_t repeated) {
  std::uint64_t differ = 0;
  for (int i = 0; i < 64; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes64 + i, sizeof word);
    differ |= word ^ repeated;
  }
  return differ == 0;
}

}  // namespace

std::size_t packOthersScalar(const unsigned char* bytes, std::size_t length, unsigned char value, unsigned char* out) {
  const std::uint64_t repeated = value * std::uint64_t{0x0101010101010101};
  std::size_t packed = 0;
  for (std::size_t i = 0; i < length; i += 64) {
    if (allEqual(bytes + i, repeated)) continue;
    for (std::size_t j = i; j < i + 64; ++j) {
      out[packed] = bytes[j];
      packed += bytes[j] != value;
    }
  }
  return packed;
}

}  // namespace count
