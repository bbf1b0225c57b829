// What the figures that need the bytes in order keep of each run, and how
// the runs are put together in order: the pairs of neighbouring bytes for
// the serial correlation, the 6-byte groups of the Monte Carlo estimate
// and the blocks of a fixed size. Each run keeps only its edges (its first
// and last byte, the bytes of a group or block it shares with the runs
// beside it), so the sums are exact and the same however the input was
// cut into runs and on how many threads they were read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "count/engine.h"
#include "count/min_entropy.h"

namespace count {

__extension__ typedef unsigned __int128 WideSum;  // room for sums over any input

// What is asked for besides the counts. Offsets are from the start of the
// counted range.
struct TallyRequest {
  bool serial = false;
  bool monteCarlo = false;
  std::int64_t blockBytes = 0;  // 0: no blocks
};

// The sum of x[i] * x[i + 1] over the bytes in order, the last byte paired
// with the first; and the bits where the bytes meet, for the Markov
// estimate (the last byte paired with none).
struct SerialSums {
  std::int64_t bytes = 0;
  WideSum products = 0;
  ByteJoins joins;
};

// Groups of 6 bytes from the start, the first three a big-endian x and the
// last three a y; a hit when x^2 + y^2 <= (2^24 - 1)^2. A shorter last
// group is left out.
struct MonteCarloSums {
  std::int64_t groups = 0;
  std::int64_t hits = 0;
};

// One block, its figures from its counts (count/figures.h).
struct BlockFigures {
  std::int64_t offset;
  std::int64_t length;
  double entropyBits;
  double chiSquare;
  MinEntropy minEntropy;
  std::int64_t mostCommon;  // count/figures.h
  bool onlyText;
};
using BlockSink = std::function<void(const BlockFigures&)>;

// One stretch of input in order, as one thread tallies it and as it waits
// in its slot: the edges the serial correlation and the groups need, and
// only with blocks, the counts of its partial blocks and the figures of
// its whole ones.
struct StretchTally;
// The pair counters a thread counts text with.
struct PairCounts;

// The engine's RunWork for a request: runs tallied on their threads, kept
// in their slots and put together by takeRun in file order, on one thread.
// A stretch (what a thread tallies between two keeps) holds fewer than
// 2^32 bytes, as a run does.
class RunTallies : public RunWork {
 public:
  // `threads`: the most threads that will call piece; `onBlock` hears of
  // each block in file order, from takeRun and finish; `runs`: the most
  // runs that may wait at once (those of a small input; 1 for a stream,
  // whose runs are taken one by one), so that no more slots are made.
  RunTallies(const TallyRequest& request, int threads, BlockSink onBlock, std::int64_t runs = kRunSlots);
  ~RunTallies() override;

  void piece(int thread, std::int64_t offset, const unsigned char* bytes, std::size_t length) override;
  void keep(int thread, std::int64_t slot) override;
  // Blocks count every byte: the counts of the whole input are theirs.
  bool countsEveryByte() const override { return request_.blockBytes > 0; }
  // As many as a few MiB hold and the input has runs: all the engine has
  // for a large input, unless many small blocks' figures wait in each.
  std::int64_t slots() const override { return slots_; }

  // Adds the run kept in `slot` to what came before it; the runs must come
  // in file order, each starting where the last ended.
  void takeRun(std::int64_t slot);
  // The slot a run from `offset` is kept in by the engine.
  std::int64_t slotOf(std::int64_t offset) const { return offset / static_cast<std::int64_t>(kRunBytes) % slots_; }

  // After the last run: the last byte paired with the first, the last
  // block (shorter, when the input ends inside it) told.
  void finish();

  const SerialSums& serial() const { return serial_; }
  const MonteCarloSums& monteCarlo() const { return monteCarlo_; }
  // With blocks, after finish: adds every byte of the input to counts[value].
  void addBlockCounts(std::int64_t counts[256]) const;

 private:
  struct OpenGroup {
    unsigned char bytes[6] = {};
    std::size_t length = 0;
  };
  struct OpenBlock {
    std::int64_t counts[256] = {};
    std::int64_t offset = 0;
    std::int64_t length = 0;
    ByteJoins joins;
  };
  struct alignas(64) ThreadBlocks {
    std::int64_t wholeCounts[256] = {};
    std::unique_ptr<PairCounts> pairs;  // made when first needed
  };

  void takeSerial(const StretchTally& s);
  void takeGroups(const StretchTally& s);
  void takeBlocks(const StretchTally& s);
  // The block the input so far ends in, told as one.
  void tellOpenBlock();

  const TallyRequest request_;
  const BlockSink onBlock_;
  const std::int64_t slots_;
  std::vector<StretchTally> reading_;  // one per thread
  std::vector<StretchTally> kept_;     // one per slot
  // Each thread's counts of the whole blocks within its stretches, told
  // whichever order they are taken in, and its pair counters: apart from
  // the slots, whose room is dear.
  std::vector<ThreadBlocks> threadBlocks_;
  OpenGroup openGroup_;  // the group the input so far ends inside
  OpenBlock openBlock_;  // and the block
  SerialSums serial_;
  MonteCarloSums monteCarlo_;
  std::int64_t toldCounts_[256] = {};  // of the blocks told from openBlock_
  unsigned char first_ = 0;
  unsigned char last_ = 0;
};

// The hot loops, on the fastest path this CPU runs (count/tally_paths.h):
// the sum of bytes[i] * bytes[i + 1], and the hits of whole 6-byte groups.
std::uint64_t neighbourProducts(const unsigned char* bytes, std::size_t length);
void monteCarloGroups(const unsigned char* bytes, std::size_t groups, MonteCarloSums& sums);

}  // namespace count
