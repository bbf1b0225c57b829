// The count kernel's tallies for one thread: pair and byte tables, the
// folded byte counts, and the scratch space a block is packed into.
#pragma once

#include <cstddef>
#include <cstdint>

namespace count {

// A counter sees at most half of the bytes tallied since the last fold.
constexpr std::uint64_t kFoldAfterBytes = std::uint64_t{1} << 32;

// The kernel judges and counts its input in blocks of at most this size.
constexpr std::size_t kKernelBlockBytes = 16384;

// Room for one block's packed bytes, and for the whole 64-byte store a
// vector path may make past the last of them.
constexpr std::size_t kStagingBytes = kKernelBlockBytes + 64;

// A byte table's counters: the 256 values and a pad, so that the same
// value in two tables never lies at the same offset within 4 KiB, where
// the processor would hold a load from one back for a store to the other.
constexpr std::size_t kByteTableSpan = 264;

// One table per byte position of a 64-bit word; a loop that counts into
// four of them uses the first four.
constexpr int kByteTableCount = 8;
using ByteTables = std::uint32_t[kByteTableCount][kByteTableSpan];

// Made empty. Pairs and bytes are folded into byte counts when taken or
// before a 32-bit counter could overflow. The pair table is cleared when
// pairs first go into it, not when the tables are made: data counted byte
// by byte never touches its 256 KiB, which each thread would otherwise
// fault in and clear before its first read.
struct CountTables {
  CountTables() : byteCounts{}, foldedCounts{}, bytesSinceFold(0), pairsUsed(false), byteTablesUsed(0) {}

  std::uint32_t pairCounts[65536];  // index: first byte + 256 * second byte; counts only while pairsUsed
  ByteTables byteCounts;
  std::int64_t foldedCounts[256];
  std::uint64_t bytesSinceFold;
  bool pairsUsed;                        // since the last fold
  int byteTablesUsed;                    // how many of them hold counts since the last fold: 0, 4 or 8
  unsigned char staging[kStagingBytes];  // a block without its dominant byte
};

}  // namespace count
