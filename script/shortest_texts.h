// The shortest text that reads back as a given double, as std::to_chars
// writes it, remembered for the values last written: the figures of small
// blocks take few values from row to row, and the shortest form costs far
// more to work out than to copy.
#pragma once

#include <bit>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace script {

// The longest shortest form of a double, as "-2.2250738585072014e-308".
constexpr std::size_t kShortestChars = 24;

// Remembers the texts of up to 2^slotBits values, each in the slot its
// bits hash to.
template <int slotBits>
class ShortestTexts {
 public:
  // Writes the shortest form of `value` at `at`, which has kShortestChars
  // of room, and returns the end of what it wrote.
  char* write(char* at, double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    Remembered& slot = remembered_[(bits * 0x9E3779B97F4A7C15u) >> (64 - slotBits)];
    if (slot.length == 0 || slot.bits != bits) {
      char made[kShortestChars];
      const auto length = static_cast<std::size_t>(std::to_chars(made, made + kShortestChars, value).ptr - made);
      std::memcpy(at, made, length);
      if (length > sizeof slot.text) return at + length;  // rare enough to be made each time
      std::memcpy(slot.text, made, length);
      slot.bits = bits;
      slot.length = static_cast<unsigned char>(length);
      return at + length;
    }
    std::memcpy(at, slot.text, sizeof slot.text);
    return at + slot.length;
  }

 private:
  // 32 bytes: a slot a half cache line.
  struct Remembered {
    std::uint64_t bits = 0;
    char text[kShortestChars - 1];
    unsigned char length = 0;  // 0: nothing yet
  };
  Remembered remembered_[std::size_t{1} << slotBits];
};

}  // namespace script
