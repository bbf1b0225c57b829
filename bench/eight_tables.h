// The eight-table byte histogram, the way the fastest published one-thread
// histograms count random bytes, written plainly as the reference the
// count kernel is measured against: one 64-bit load per eight bytes, each
// byte counted in the table of its position, so that equal neighbours
// never wait on each other's stores.
#pragma once

#include <cstddef>
#include <cstdint>

namespace bench {

// Adds the bytes of bytes[0, length) to counts[value].
void countWithEightTables(const unsigned char* bytes, std::size_t length, std::int64_t counts[256]);

}  // namespace bench
