// The inner loop of the counting pass: how often each byte value occurs,
// as fast as one core goes. The tables belong to the caller, so that each
// thread that counts can own its own.
#pragma once

#include <cstddef>
#include <cstdint>

namespace app {

// A pair counter sees at most half of the bytes tallied since the last fold.
constexpr std::uint64_t kFoldAfterBytes = std::uint64_t{1} << 32;

// The kernel judges and counts its input in blocks of at most this size.
constexpr std::size_t kKernelBlockBytes = 16384;

// Room for one block's packed bytes, and for the whole 64-byte store a
// vector path may make past the last of them.
constexpr std::size_t kStagingBytes = kKernelBlockBytes + 64;

// The kernel's tallies and scratch space; value-initialised means empty.
// Pairs and loose bytes are folded into byte counts when taken or before a
// 32-bit counter could overflow.
struct CountTables {
  std::uint32_t pairCounts[65536];  // index: first byte + 256 * second byte
  std::uint32_t byteCounts[4][256];
  std::int64_t foldedCounts[256];
  std::uint64_t bytesSinceFold;
  unsigned char staging[kStagingBytes];  // a block without its dominant byte
};

// Tallies the bytes of bytes[0, length) in `tables`.
void addByteCounts(CountTables& tables, const unsigned char* bytes, std::size_t length);

// Adds everything tallied in `tables` to counts[value] and starts afresh.
void takeByteCounts(CountTables& tables, std::int64_t counts[256]);

// The plain one-counter-array loop, kept as the reference the kernel is
// checked and measured against.
void addByteCountsPlain(const unsigned char* bytes, std::size_t length, std::int64_t counts[256]);

// The name of the packing path this CPU runs: "avx512", "avx2" or "scalar".
const char* countKernelName();

}  // namespace app
