// The inner loop of the counting pass: how often each byte value occurs,
// as fast as one core goes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace app {

// Tallies the bytes of bytes[0, length) in the kernel's own tables.
void addByteCounts(const unsigned char* bytes, std::size_t length);

// Adds everything tallied so far to counts[value] and starts afresh.
void takeByteCounts(std::int64_t counts[256]);

// The plain one-counter-array loop, kept as the reference the kernel is
// checked and measured against.
void addByteCountsPlain(const unsigned char* bytes, std::size_t length, std::int64_t counts[256]);

}  // namespace app
