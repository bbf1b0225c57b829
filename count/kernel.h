// The inner loop of the counting pass: how often each byte value occurs,
// as fast as one core goes. The tables belong to the caller, so that each
// thread that counts can own its own.
#pragma once

#include <cstddef>
#include <cstdint>

#include "count/paths.h"
#include "count/tables.h"

namespace count {

// The eight bytes of a word, each into the byte table of its position, so
// that equal neighbours never wait on each other's stores. Each half is
// taken 16 bits at a time, whose high byte x86 reads without a shift.
// Forced inline: left as a call, it would cost a third of the speed.
[[gnu::always_inline]] inline void countWordInByteTables(std::uint32_t (&tables)[8][kByteTableSpan],
                                                         std::uint64_t word) {
  auto low = static_cast<std::uint32_t>(word);
  auto high = static_cast<std::uint32_t>(word >> 32);
  ++tables[0][low & 0xFF];
  ++tables[1][(low >> 8) & 0xFF];
  ++tables[4][high & 0xFF];
  ++tables[5][(high >> 8) & 0xFF];
  low >>= 16;
  high >>= 16;
  ++tables[2][low & 0xFF];
  ++tables[3][low >> 8];
  ++tables[6][high & 0xFF];
  ++tables[7][high >> 8];
}

// Tallies the bytes of bytes[0, length) in `tables`.
void addByteCounts(CountTables& tables, const unsigned char* bytes, std::size_t length);

// Adds everything tallied in `tables` to counts[value] and starts afresh.
void takeByteCounts(CountTables& tables, std::int64_t counts[256]);

// The plain one-counter-array loop, kept as the reference the kernel is
// checked and measured against.
void addByteCountsPlain(const unsigned char* bytes, std::size_t length, std::int64_t counts[256]);

// The name of the packing path this CPU runs, such as "avx512" or "scalar".
const char* countKernelName();

// The bytes of block[0, length) other than `dominant`, in order, packed to
// `staging` (kStagingBytes) by `packOthers`: how many there are.
std::size_t packOthersOf(PackOthers packOthers, const unsigned char* block, std::size_t length, unsigned char dominant,
                         unsigned char* staging);

// How far into a block guessBlock looks for a dominant value.
constexpr std::size_t kJudgedBytes = 512;

// What the start of a block tells about how to count it. Only the values at
// offsets 0, 8, ..., 56 are candidates, and of them the one that occurs
// most often within the first 64 bytes.
struct BlockGuess {
  int dominant;    // the candidate, when it fills a quarter of the first 512 bytes; else -1
  bool fewValues;  // the candidate fills at least 4 of the first 64 bytes
};

// Judges nothing (-1, false) in a block under 64 bytes.
BlockGuess guessBlock(const unsigned char* block, std::size_t length);

// addByteCounts, with blocks that have a dominant byte packed by
// `packOthers`, or counted in place when it is null.
void addByteCountsWith(PackOthers packOthers, CountTables& tables, const unsigned char* bytes, std::size_t length);

}  // namespace count
