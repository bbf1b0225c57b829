// What one stretch of input in order (a run, or what a stream delivered at
// a time) keeps for the in-order tallies, as one thread tallies it and as
// it waits in its slot: only its edges, so that it can be put together
// with the stretches beside it in order.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "count/block_counts.h"
#include "count/byte_classes.h"
#include "count/min_entropy.h"
#include "count/ordered_tallies.h"

namespace count {

// The figures of a whole block; its offset and length follow from its
// place, and the estimate on bytes from its most common count. Packed, as
// the slots of small blocks hold thousands: the estimates on bits NaN
// where undefined, the most common count and the class counts in 32 bits
// as a stretch's are.
using BlockClassCounts = std::array<std::uint32_t, kByteClasses>;
struct BlockShape {
  double entropyBits;
  double chiSquare;
  double bitMostCommon;
  double bitMarkov;
  std::uint32_t mostCommon;
  BlockClassCounts classes;
  bool onlyText;
};
static_assert(sizeof(BlockShape) == 64);

// What a stretch has of the blocks: the counts of its bytes before the
// first block edge (its lead), the figures of the whole blocks after it,
// and the counts of the block it ends inside.
struct StretchBlocks {
  StretchCounts lead = {};
  std::int64_t leadLength = 0;
  std::int64_t leadNeeded = 0;
  std::int64_t firstWhole = 0;  // where the first whole block starts
  std::vector<BlockShape> whole;
  std::int64_t wholeBlocks = 0;  // once `whole` is made into rows
  StretchCounts block = {};
  std::int64_t blockLength = 0;
  ByteJoins leadJoins;
  ByteJoins blockJoins;

  // Empty again, its records' room kept.
  void clear() {
    if (leadLength > 0) std::fill(std::begin(lead), std::end(lead), 0);
    if (blockLength > 0) std::fill(std::begin(block), std::end(block), 0);
    leadLength = leadNeeded = firstWhole = wholeBlocks = blockLength = 0;
    leadJoins = blockJoins = {};
    whole.clear();
  }
};

// The edges the serial correlation and the groups need, and only with
// blocks, the counts of its partial blocks and the figures of its whole
// ones.
struct alignas(64) StretchTally {
  std::int64_t length = 0;
  // serial correlation
  unsigned char first = 0;
  unsigned char last = 0;
  std::uint64_t products = 0;  // a run is far too short to overflow it
  std::int64_t joinedOnes = 0;
  // Monte Carlo groups
  unsigned char groupLead[kGroupBytes] = {};
  std::size_t groupLeadLength = 0;
  std::size_t groupLeadNeeded = 0;
  unsigned char group[kGroupBytes] = {};  // the group the stretch ends inside
  std::size_t groupLength = 0;
  MonteCarloSums groups;
  std::unique_ptr<StretchBlocks> blocks;  // only when blocks are asked for

  void clear() {
    std::unique_ptr<StretchBlocks> kept = std::move(blocks);
    if (kept) kept->clear();
    *this = StretchTally{};
    blocks = std::move(kept);
  }
};

}  // namespace count
