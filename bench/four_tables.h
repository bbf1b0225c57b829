// The four-table byte histogram, the way the fastest published one-thread
// histograms count random bytes on newer processors, written plainly as a
// second reference beside the eight-table one: 32 bytes a step, each byte
// counted in the table of its position within four, so that neighbours
// never wait on each other's stores, in tables half as many as eight.
#pragma once

#include <cstddef>
#include <cstdint>

namespace bench {

// Adds the bytes of bytes[0, length) to counts[value].
void countWithFourTables(const unsigned char* bytes, std::size_t length, std::int64_t counts[256]);

}  // namespace bench
