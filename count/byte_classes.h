// The five classes of byte a picture tells apart: zero, 0xFF, printable
// ASCII, the other control codes, and the bytes from 0x80 up.
#pragma once

#include <array>
#include <cstdint>

namespace count {

enum class ByteClass : std::uint8_t { zero, allOnes, printable, control, high };
constexpr std::size_t kByteClasses = 5;
using ClassCounts = std::array<std::int64_t, kByteClasses>;

constexpr ByteClass classOf(unsigned value) {
  if (value == 0x00) return ByteClass::zero;
  if (value == 0xFF) return ByteClass::allOnes;
  if (value >= 0x80) return ByteClass::high;
  if (value >= 0x20 && value < 0x7F) return ByteClass::printable;
  return ByteClass::control;
}

// The bytes of each class in a table of counts.
template <typename Count>
ClassCounts classCountsOf(const Count counts[256]) {
  ClassCounts classes{};
  for (unsigned v = 0; v < 256; ++v) classes[static_cast<std::size_t>(classOf(v))] += counts[v];
  return classes;
}

}  // namespace count
