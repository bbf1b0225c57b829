// The byte counts of a block, or of the part of one a stretch holds, in
// 32-bit counters, counted the way the count kernel counts: a dominant
// value only counted, text by pairs, other bytes byte by byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "count/engine.h"
#include "count/tables.h"

namespace count {

// A stretch's counts fit 32 bits: it is at most a run.
static_assert(kRunBytes < (std::size_t{1} << 32));
using StretchCounts = std::uint32_t[256];

// Text counted as the kernel counts it, two bytes an increment, each
// 16-bit pair a load gives one counter: with both bytes under 128, their
// pairs fill a table half the kernel's size, small enough for one per
// thread. Index: first + 256 * second on a little-endian host (the fold
// credits both bytes of a pair on any).
struct PairCounts {
  std::uint32_t counts[32768] = {};
  StretchCounts* owed = nullptr;  // what its pairs are still to be folded into
};

// Byte tables that are empty between pieces: each piece clears only the
// tables it filled, as it folds them, where clearing all eight before it
// would cost a 4 KiB block as much as a third of its count.
struct EmptyTables {
  ByteTables counts = {};
};

// What one thread counts with, kept by its caller from piece to piece:
// the pair counters, the byte tables and the room a dominated piece is
// packed into, each made when first needed.
struct BlockCountSpace {
  std::unique_ptr<PairCounts> pairs;
  std::unique_ptr<EmptyTables> tables;
  std::unique_ptr<unsigned char[]> staging;  // kStagingBytes
};

// Adds the bytes of bytes[0, length) to `counts`. Pairs counted by pairs
// may still be owed to `counts` afterwards, until settlePairs or the next
// call for other counts.
void addCounts(StretchCounts& counts, const unsigned char* bytes, std::size_t length, BlockCountSpace& space);

// Folds what the pair counters owe into the counts they are owed to.
void settlePairs(BlockCountSpace& space);

}  // namespace count
