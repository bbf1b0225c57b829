// The count kernel's tallies for one thread: pair and byte tables, the
// folded byte counts, and the scratch space a block is packed into.
#pragma once

#include <cstddef>
#include <cstdint>

namespace count {

// A pair counter sees at most half of the bytes tallied since the last fold.
constexpr std::uint64_t kFoldAfterBytes = std::uint64_t{1} << 32;

// The kernel judges and counts its input in blocks of at most this size.
constexpr std::size_t kKernelBlockBytes = 16384;

// Room for one block's packed bytes, and for the whole 64-byte store a
// vector path may make past the last of them.
constexpr std::size_t kStagingBytes = kKernelBlockBytes + 64;

// Value-initialised means empty. Pairs and loose bytes are folded into
// byte counts when taken or before a 32-bit counter could overflow.
struct CountTables {
  std::uint32_t pairCounts[65536];  // index: first byte + 256 * second byte
  std::uint32_t byteCounts[4][256];
  std::int64_t foldedCounts[256];
  std::uint64_t bytesSinceFold;
  unsigned char staging[kStagingBytes];  // a block without its dominant byte
};

}  // namespace count
