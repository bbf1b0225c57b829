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

// The 65536 byte pairs' counters, index: first byte + 256 * second byte.
// They are cleared when pairs first go into them, not when the tables are
// made: data that is counted byte by byte never touches their 256 KiB,
// which a thread would otherwise fault in and clear before its first read.
struct PairTable {
  PairTable() {}  // left uncleared
  std::uint32_t counts[65536];
};

// Value-initialised means empty. Pairs and bytes are folded into byte
// counts when taken or before a 32-bit counter could overflow.
struct CountTables {
  PairTable pairs;                              // holds counts only while pairsUsed
  std::uint32_t byteCounts[8][kByteTableSpan];  // one table per byte position of a 64-bit word
  std::int64_t foldedCounts[256];
  std::uint64_t bytesSinceFold;
  bool pairsUsed;  // since the last fold
  unsigned char staging[kStagingBytes];  // a block without its dominant byte
};

}  // namespace count
