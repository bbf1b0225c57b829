// The inner loop of the counting pass: how often each byte value occurs
// in a run of bytes, as fast as one core goes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace app {

// Adds the number of occurrences of each byte value in bytes[0, length)
// to counts[value].
void addByteCounts(const unsigned char* bytes, std::size_t length, std::int64_t counts[256]);

// The plain one-counter-array loop, kept as the reference the fast kernel
// is checked and measured against.
void addByteCountsPlain(const unsigned char* bytes, std::size_t length, std::int64_t counts[256]);

}  // namespace app
