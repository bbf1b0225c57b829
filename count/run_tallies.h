// What the figures that need the bytes in order keep of each run, and how
// the runs are put together in order: the pairs of neighbouring bytes for
// the serial correlation and the pair table, the 6-byte groups of the
// Monte Carlo estimate and the blocks of a fixed size. Each run keeps only
// its edges (its first and last byte, the bytes of a group or block it
// shares with the runs beside it), so the sums are exact and the same
// however the input was cut into runs and on how many threads they were
// read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "count/block_counts.h"
#include "count/byte_classes.h"
#include "count/engine.h"
#include "count/figures.h"
#include "count/min_entropy.h"
#include "count/ordered_tallies.h"
#include "count/pair_tally.h"

namespace count {

// What is asked for besides the counts. Offsets are from the start of the
// counted range.
struct TallyRequest {
  bool serial = false;
  bool monteCarlo = false;
  std::int64_t blockBytes = 0;  // 0: no blocks
  bool pairs = false;           // the count of each pair of neighbouring bytes
};

// One block, its figures from its counts (count/figures.h), and how many
// of its bytes are of each class.
struct BlockFigures {
  std::int64_t offset;
  std::int64_t length;
  double entropyBits;
  double chiSquare;
  MinEntropy minEntropy;
  std::int64_t mostCommon;  // count/figures.h
  bool onlyText;
  ClassCounts classes{};
};
// Hears of each block in file order.
using BlockSink = std::function<void(const BlockFigures&)>;

// A text row for each block instead: `make` adds a block's row to `text`
// on the thread that tallied it (several at once), and the stretch's slot
// keeps the rows until `write` is given them in file order. `rowBytes`:
// about how long a row is, for the room the slots' rows take.
struct BlockRows {
  std::function<void(const BlockFigures&, std::string& text)> make;
  std::function<void(std::string_view text)> write;
  std::size_t rowBytes = 0;
};

// What a thread works out the figures of blocks with, and the whole
// blocks whose figures wait to be worked out together.
struct BlockFigureSpace {
  EntropyTerms terms;
  MinusLogMemo logs;
  std::int64_t waiting[EntropyTerms::kAtOnce][256];
  ByteJoins waitingJoins[EntropyTerms::kAtOnce];
  int waitingBlocks = 0;
};

// One stretch of input in order, as one thread tallies it and as it waits
// in its slot (count/stretch_tally.h).
struct StretchTally;
struct StretchBlocks;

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
  // The same, each block told as its row.
  RunTallies(const TallyRequest& request, int threads, BlockRows rows, std::int64_t runs = kRunSlots);
  ~RunTallies() override;

  void piece(int thread, std::int64_t offset, const unsigned char* bytes, std::size_t length) override;
  void keep(int thread, std::int64_t slot) override;
  // Blocks and pairs count every byte: the counts of the whole input are
  // theirs.
  bool countsEveryByte() const override { return request_.blockBytes > 0 || request_.pairs; }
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
  // When the tallies count every byte, after finish: adds every byte of the
  // input to counts[value], from the blocks or from the pairs.
  void addByteCounts(std::int64_t counts[256]) const;
  // With pairs, after finish: adds each pair of neighbours in the input
  // (not the last byte with the first) to pairs[first * 256 + second].
  void addPairCounts(PairTable& pairs) const;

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
    // With blocks from the pairs: every byte the thread has counted up to
    // the last block edge or stretch end it passed, as the first bytes of
    // its pairs and the one byte not yet paired.
    std::int64_t pairedBytes[256] = {};
    BlockCountSpace space;
    BlockFigureSpace figures;
  };

  // The first and last bytes: the serial products and the pairs where
  // two stretches meet.
  void takeEdges(const StretchTally& s);
  // The blocks of a piece, their counts from its pairs: `before` is the
  // byte the piece follows in its stretch.
  void pairedBlocks(int thread, StretchBlocks& b, const unsigned char* bytes, std::size_t length,
                    std::optional<unsigned char> before);
  // What the thread has paired since its last edge, up to `last`, the
  // byte it has just counted, to `counts`.
  void takePairedCounts(int thread, unsigned char last, StretchCounts& counts);
  void takeGroups(const StretchTally& s);
  void takeBlocks(const StretchTally& s, std::int64_t slot);
  // The block the input so far ends in, told as one.
  void tellOpenBlock();
  // One block, in file order.
  void tell(const BlockFigures& block);

  RunTallies(const TallyRequest& request, int threads, BlockSink onBlock, BlockRows rows, std::int64_t runs);

  const TallyRequest request_;
  const BlockSink onBlock_;
  const BlockRows rows_;
  std::string toldRow_;  // a row made here, in file order
  const std::int64_t slots_;
  std::vector<StretchTally> reading_;  // one per thread
  std::vector<StretchTally> kept_;     // one per slot
  std::vector<std::string> slotRows_;  // and its rows, when blocks are told as rows
  // Each thread's counts of the whole blocks within its stretches, told
  // whichever order they are taken in, and what it counts blocks with:
  // apart from the slots, whose room is dear.
  std::vector<ThreadBlocks> threadBlocks_;
  OpenGroup openGroup_;  // the group the input so far ends inside
  OpenBlock openBlock_;  // and the block
  SerialSums serial_;
  MonteCarloSums monteCarlo_;
  std::unique_ptr<PairTallies> pairs_;  // only when pairs are asked for
  // Pairs with blocks large enough that summing the pair table's rows at
  // each block's end costs less than counting the block's bytes again.
  const bool blocksFromPairs_;
  std::int64_t takenBytes_ = 0;
  std::int64_t toldCounts_[256] = {};  // of the blocks told from openBlock_
  BlockFigureSpace toldFigures_;       // of those told from this thread
  unsigned char first_ = 0;
  unsigned char last_ = 0;
};

}  // namespace count
