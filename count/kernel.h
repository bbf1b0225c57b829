// The inner loop of the counting pass: how often each byte value occurs,
// as fast as one core goes. The tables belong to the caller, so that each
// thread that counts can own its own.
#pragma once

#include <cstddef>
#include <cstdint>

#include "count/paths.h"
#include "count/tables.h"

namespace count {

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

// Once this many bytes have been tallied since the last fold, random bytes
// are counted partly by pairs on a path that has such a loop: the input is
// long enough to pay for clearing and folding the pair table.
constexpr std::uint64_t kMixedPairsPayBytes = std::uint64_t{1} << 20;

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

// addByteCounts on `path`: blocks that have a dominant byte packed by its
// packOthers, or counted in place when it is null, and random bytes
// counted by its byteLoop.
void addByteCountsWith(const CountPath& path, CountTables& tables, const unsigned char* bytes, std::size_t length);

}  // namespace count
