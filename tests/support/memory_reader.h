// Reads out of bytes held in memory, as the counting engine's reader.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "count/engine.h"

namespace testing_support {

// One read of `length` bytes at `offset` of `bytes`, all of them there.
inline std::uint16_t readFromMemory(const std::vector<unsigned char>& bytes, std::int64_t offset, unsigned char* buffer,
                                    std::size_t length, std::size_t& got) {
  std::memcpy(buffer, bytes.data() + offset, length);
  got = length;
  return 0;
}

// The engine's reader over `bytes`, which must outlive it.
inline count::PositionalReader memoryReader(const std::vector<unsigned char>& bytes) {
  return [&bytes](std::int64_t offset, unsigned char* buffer, std::size_t length, std::size_t& got) {
    return readFromMemory(bytes, offset, buffer, length, got);
  };
}

}  // namespace testing_support
