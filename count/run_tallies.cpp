// Each stretch (a run, or what a stream delivered at a time) is tallied
// from where it starts: the bytes before its first group or block edge
// are kept apart as its lead, so that the stretch before it completes
// that group or block when the two are put together in order.
#include "count/run_tallies.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "count/count_sums.h"
#include "count/figures.h"
#include "count/stretch_slots.h"
#include "count/stretch_tally.h"

namespace count {

// The in-order loops take a piece this much at a time, each stretch of
// one value at once.
constexpr std::size_t kInOrderBytes = 16384;
// A block this large or larger takes its counts from the pairs: the row
// sums of a pair table cost about what the byte loop does over 16 KiB.
constexpr std::int64_t kBlocksFromPairsBytes = 32 * 1024;

namespace {

// The first `room` bytes to `lead`, the rest to `rest`.
template <typename Lead, typename Rest>
void splitLead(std::size_t room, const unsigned char* bytes, std::size_t length, Lead lead, Rest rest) {
  const std::size_t taken = std::min(room, length);
  if (taken > 0) lead(bytes, taken);
  if (taken < length) rest(bytes + taken, length - taken);
}

std::int64_t widened(const StretchCounts& counts, std::int64_t to[256]) {
  std::int64_t total = 0;
  for (int v = 0; v < 256; ++v) total += to[v] = counts[v];
  return total;
}

double orNan(const std::optional<double>& figure) { return figure.value_or(NAN); }
std::optional<double> unlessNan(double figure) {
  return std::isnan(figure) ? std::nullopt : std::optional<double>(figure);
}

BlockClassCounts narrowed(const ClassCounts& classes) {
  BlockClassCounts to{};
  std::copy(classes.begin(), classes.end(), to.begin());
  return to;
}
ClassCounts widened(const BlockClassCounts& classes) {
  ClassCounts to{};
  std::copy(classes.begin(), classes.end(), to.begin());
  return to;
}

// A block's figures from its counts and the joins of its bytes.
BlockFigures blockFiguresOf(std::int64_t offset, const std::int64_t counts[256], std::int64_t length,
                            const ByteJoins& joins, double entropy, MinusLogMemo& logs) {
  const CountSums sums = countSumsOf(counts);
  return {offset,
          length,
          entropy,
          chiSquare(counts, length, sums.squares),
          minEntropyOf(sums, length, joins, logs),
          sums.most,
          onlyTextBytes(sums, counts),
          classCountsOf(sums, counts)};
}

BlockShape shapeOf(const BlockFigures& block) {
  return {block.entropyBits,
          block.chiSquare,
          orNan(block.minEntropy.bitMostCommon),
          orNan(block.minEntropy.bitMarkov),
          static_cast<std::uint32_t>(block.mostCommon),
          narrowed(block.classes),
          block.onlyText};
}

BlockFigures figuresOf(const BlockShape& shape, std::int64_t offset, std::int64_t length, MinusLogMemo& logs) {
  return {
      offset,
      length,
      shape.entropyBits,
      shape.chiSquare,
      {byteMostCommonBits(shape.mostCommon, length, logs), unlessNan(shape.bitMostCommon), unlessNan(shape.bitMarkov)},
      shape.mostCommon,
      shape.onlyText,
      widened(shape.classes)};
}

// The figures of the whole blocks waiting, kept in order.
void figureWaiting(StretchBlocks& t, BlockFigureSpace& figures, std::int64_t blockBytes) {
  if (figures.waitingBlocks == 0) return;
  const std::int64_t* tables[EntropyTerms::kAtOnce];
  for (int i = 0; i < EntropyTerms::kAtOnce; ++i) tables[i] = figures.waiting[i];
  double bits[EntropyTerms::kAtOnce];
  figures.terms.entropyBitsOf(tables, figures.waitingBlocks, blockBytes, bits);
  for (int i = 0; i < figures.waitingBlocks; ++i) {
    const std::int64_t offset = t.firstWhole + static_cast<std::int64_t>(t.whole.size()) * blockBytes;
    t.whole.push_back(shapeOf(
        blockFiguresOf(offset, figures.waiting[i], blockBytes, figures.waitingJoins[i], bits[i], figures.logs)));
  }
  figures.waitingBlocks = 0;
}

// The block just filled waits for its figures, its counts added to the
// thread's `wholeCounts` and taken out of the stretch's table.
void closeBlock(StretchBlocks& t, std::int64_t wholeCounts[256], BlockFigureSpace& figures, std::int64_t blockBytes) {
  std::int64_t* const counts = figures.waiting[figures.waitingBlocks];
  for (int v = 0; v < 256; ++v) {
    counts[v] = t.block[v];
    wholeCounts[v] += counts[v];
    t.block[v] = 0;
  }
  figures.waitingJoins[figures.waitingBlocks++] = t.blockJoins;
  if (figures.waitingBlocks == EntropyTerms::kAtOnce) figureWaiting(t, figures, blockBytes);
  t.blockJoins = {};
  t.blockLength = 0;
}

// Each block that fills up waits for its figures and has its counts added
// to the thread's `wholeCounts`.
void tallyBlocks(StretchBlocks& t, std::int64_t wholeCounts[256], BlockCountSpace& space, BlockFigureSpace& figures,
                 std::int64_t blockBytes, const unsigned char* bytes, std::size_t length) {
  while (length > 0) {
    const auto taken =
        static_cast<std::size_t>(std::min<std::int64_t>(blockBytes - t.blockLength, static_cast<std::int64_t>(length)));
    extendJoins(t.blockJoins, joinsOf(bytes, taken));
    addCounts(t.block, bytes, taken, space);
    t.blockLength += static_cast<std::int64_t>(taken);
    bytes += taken;
    length -= taken;
    if (t.blockLength == blockBytes) {
      settlePairs(space);
      closeBlock(t, wholeCounts, figures, blockBytes);
    }
  }
}

std::vector<StretchTally> tallies(std::int64_t n, bool withBlocks) {
  std::vector<StretchTally> made(static_cast<std::size_t>(n));
  if (withBlocks)
    for (StretchTally& t : made) t.blocks = std::make_unique<StretchBlocks>();
  return made;
}

}  // namespace

RunTallies::RunTallies(const TallyRequest& request, int threads, BlockSink onBlock, std::int64_t runs)
    : RunTallies(request, threads, std::move(onBlock), {}, runs) {}

RunTallies::RunTallies(const TallyRequest& request, int threads, BlockRows rows, std::int64_t runs)
    : RunTallies(request, threads, {}, std::move(rows), runs) {}

RunTallies::RunTallies(const TallyRequest& request, int threads, BlockSink onBlock, BlockRows rows, std::int64_t runs)
    : request_(request),
      onBlock_(std::move(onBlock)),
      rows_(std::move(rows)),
      // Rows are dear: as many slots as the room holds, or one more than
      // the threads, so that none waits for a slot while all count.
      slots_(std::clamp<std::int64_t>(runs, 1,
                                      rows_.make
                                          ? slotsFor(request.blockBytes, rows_.rowBytes, std::max(threads, 1) + 1)
                                          : slotsFor(request.blockBytes, sizeof(BlockShape), kFewestSlots))),
      reading_(tallies(std::max(threads, 1), request.blockBytes > 0)),
      kept_(tallies(slots_, request.blockBytes > 0)),
      slotRows_(rows_.make ? static_cast<std::size_t>(slots_) : 0),
      threadBlocks_(request.blockBytes > 0 ? reading_.size() : 0),
      pairs_(request.pairs ? std::make_unique<PairTallies>(std::max(threads, 1)) : nullptr),
      blocksFromPairs_(request.pairs && request.blockBytes >= kBlocksFromPairsBytes) {}

RunTallies::~RunTallies() = default;

void RunTallies::piece(int thread, std::int64_t offset, const unsigned char* bytes, std::size_t length) {
  if (length == 0) return;
  StretchTally& t = reading_[static_cast<std::size_t>(thread)];
  const bool starting = t.length == 0;
  if (starting) t.groupLeadNeeded = (kGroupBytes - static_cast<std::size_t>(offset % kGroupBytes)) % kGroupBytes;
  // Two neighbours that meet at a cut: their product and their joined bits.
  const auto meet = [&t](unsigned char before, unsigned char after) {
    t.products += std::uint64_t{before} * after;
    t.joinedOnes += joinedOnes(before, after);
  };
  const std::optional<unsigned char> lastBefore = starting ? std::nullopt : std::optional<unsigned char>(t.last);
  if (request_.serial || pairs_) {
    if (starting) {
      t.first = bytes[0];
    } else if (request_.serial) {
      meet(t.last, bytes[0]);
    }
    if (pairs_ && !blocksFromPairs_) pairs_->piece(thread, bytes, length, lastBefore);
    t.last = bytes[length - 1];
  }
  for (std::size_t at = 0; at < length && (request_.serial || request_.monteCarlo); at += kInOrderBytes) {
    const unsigned char* stretch = bytes + at;
    const std::size_t n = std::min(kInOrderBytes, length - at);
    const bool oneValue = isOneValue(stretch, n);
    if (request_.serial) {
      if (at > 0) meet(stretch[-1], stretch[0]);
      t.products += oneValue ? (n - 1) * std::uint64_t{stretch[0]} * stretch[0] : neighbourProducts(stretch, n);
      t.joinedOnes +=
          oneValue ? static_cast<std::int64_t>(n - 1) * joinedOnes(stretch[0], stretch[0]) : joinedOnes(stretch, n);
    }
    if (request_.monteCarlo) {
      splitLead(
          t.groupLeadNeeded - t.groupLeadLength, stretch, n,
          [&](const unsigned char* b, std::size_t taken) {
            std::memcpy(t.groupLead + t.groupLeadLength, b, taken);
            t.groupLeadLength += taken;
          },
          [&](const unsigned char* b, std::size_t rest) {
            tallyGroups(t.group, t.groupLength, t.groups, b, rest, oneValue);
          });
    }
  }
  if (request_.blockBytes > 0) {
    StretchBlocks& b = *t.blocks;
    const std::int64_t size = request_.blockBytes;
    if (starting) {
      b.leadNeeded = (size - offset % size) % size;
      b.firstWhole = offset + b.leadNeeded;
    }
    if (blocksFromPairs_) {
      pairedBlocks(thread, b, bytes, length, lastBefore);
      t.length += static_cast<std::int64_t>(length);
      return;
    }
    ThreadBlocks& own = threadBlocks_[static_cast<std::size_t>(thread)];
    splitLead(
        static_cast<std::size_t>(b.leadNeeded - b.leadLength), bytes, length,
        [&](const unsigned char* from, std::size_t n) {
          extendJoins(b.leadJoins, joinsOf(from, n));
          addCounts(b.lead, from, n, own.space);
          b.leadLength += static_cast<std::int64_t>(n);
        },
        [&](const unsigned char* from, std::size_t n) {
          tallyBlocks(b, own.wholeCounts, own.space, own.figures, size, from, n);
        });
  }
  t.length += static_cast<std::int64_t>(length);
}

void RunTallies::pairedBlocks(int thread, StretchBlocks& b, const unsigned char* bytes, std::size_t length,
                              std::optional<unsigned char> before) {
  ThreadBlocks& own = threadBlocks_[static_cast<std::size_t>(thread)];
  const std::int64_t size = request_.blockBytes;
  // Cut at each block edge, so that the pair table stands at the edge.
  const auto pair = [&](const unsigned char* from, std::size_t n) {
    pairs_->piece(thread, from, n, before);
    before = from[n - 1];
  };
  splitLead(
      static_cast<std::size_t>(b.leadNeeded - b.leadLength), bytes, length,
      [&](const unsigned char* from, std::size_t n) {
        extendJoins(b.leadJoins, joinsOf(from, n));
        pair(from, n);
        b.leadLength += static_cast<std::int64_t>(n);
        if (b.leadLength == b.leadNeeded) takePairedCounts(thread, from[n - 1], b.lead);
      },
      [&](const unsigned char* from, std::size_t n) {
        while (n > 0) {
          const auto taken =
              static_cast<std::size_t>(std::min<std::int64_t>(size - b.blockLength, static_cast<std::int64_t>(n)));
          extendJoins(b.blockJoins, joinsOf(from, taken));
          pair(from, taken);
          b.blockLength += static_cast<std::int64_t>(taken);
          from += taken;
          n -= taken;
          if (b.blockLength == size) {
            takePairedCounts(thread, from[-1], b.block);
            closeBlock(b, own.wholeCounts, own.figures, size);
          }
        }
      });
}

void RunTallies::takePairedCounts(int thread, unsigned char last, StretchCounts& counts) {
  std::int64_t* const paired = threadBlocks_[static_cast<std::size_t>(thread)].pairedBytes;
  std::int64_t now[256] = {};
  pairs_->addThreadFirstBytes(thread, now);
  ++now[last];  // the first of a pair still to be counted, or of none
  for (int v = 0; v < 256; ++v) {
    counts[v] = static_cast<std::uint32_t>(now[v] - paired[v]);
    paired[v] = now[v];
  }
}

void RunTallies::keep(int thread, std::int64_t slot) {
  StretchTally& reading = reading_[static_cast<std::size_t>(thread)];
  StretchTally& kept = kept_[static_cast<std::size_t>(slot)];
  if (request_.blockBytes == 0) {
    std::swap(reading, kept);
    return;
  }
  ThreadBlocks& own = threadBlocks_[static_cast<std::size_t>(thread)];
  if (blocksFromPairs_ && reading.length > 0) {
    StretchBlocks& b = *reading.blocks;
    if (b.leadLength < b.leadNeeded) {
      takePairedCounts(thread, reading.last, b.lead);
    } else if (b.blockLength > 0) {
      takePairedCounts(thread, reading.last, b.block);
    }
    // The stretch's last byte is paired with nothing on this thread.
    --own.pairedBytes[reading.last];
  }
  settlePairs(own.space);
  figureWaiting(*reading.blocks, own.figures, request_.blockBytes);
  if (!rows_.make) {
    std::swap(reading, kept);
    return;
  }
  // The rows are made here, once the slot is free, into the slot's own
  // text: the figures they are made of stay with the thread, so that only
  // the slots' rows wait, never a thread's as well.
  std::string& rows = slotRows_[static_cast<std::size_t>(slot)];
  std::vector<BlockShape>& whole = reading.blocks->whole;
  rows.clear();
  // Room for rows of about the length told, made at once: a slot whose
  // text grew by doubling would leave the room it grew out of behind.
  rows.reserve(whole.size() * rows_.rowBytes);
  std::int64_t offset = reading.blocks->firstWhole;
  for (const BlockShape& block : whole) {
    rows_.make(figuresOf(block, offset, request_.blockBytes, own.figures.logs), rows);
    offset += request_.blockBytes;
  }
  reading.blocks->wholeBlocks = static_cast<std::int64_t>(whole.size());
  whole.clear();
  std::swap(reading, kept);
  std::swap(reading.blocks->whole, kept.blocks->whole);
}

void RunTallies::takeRun(std::int64_t slot) {
  StretchTally& s = kept_[static_cast<std::size_t>(slot)];
  if (s.length == 0) return;
  if (request_.serial || pairs_) takeEdges(s);
  if (request_.monteCarlo) takeGroups(s);
  if (request_.blockBytes > 0) takeBlocks(s, slot);
  s.clear();
}

void RunTallies::takeEdges(const StretchTally& s) {
  if (takenBytes_ == 0) {
    first_ = s.first;
  } else {
    if (request_.serial) {
      serial_.products += WideSum{last_} * s.first;
      serial_.joins.ones += joinedOnes(last_, s.first);
    }
    if (pairs_) pairs_->join(last_, s.first);
  }
  if (request_.serial) {
    serial_.products += s.products;
    serial_.joins.ones += s.joinedOnes;
    serial_.bytes += s.length;
  }
  takenBytes_ += s.length;
  last_ = s.last;
}

void RunTallies::takeGroups(const StretchTally& s) {
  tallyGroups(openGroup_.bytes, openGroup_.length, monteCarlo_, s.groupLead, s.groupLeadLength);
  if (s.groupLeadLength < s.groupLeadNeeded) return;  // the stretch lies inside the open group
  monteCarlo_.groups += s.groups.groups;
  monteCarlo_.hits += s.groups.hits;
  std::memcpy(openGroup_.bytes, s.group, kGroupBytes);
  openGroup_.length = s.groupLength;
}

void RunTallies::takeBlocks(const StretchTally& s, std::int64_t slot) {
  const StretchBlocks& b = *s.blocks;
  for (int v = 0; v < 256; ++v) openBlock_.counts[v] += b.lead[v];
  if (b.leadLength > 0) extendJoins(openBlock_.joins, b.leadJoins);
  openBlock_.length += b.leadLength;
  if (b.leadLength < b.leadNeeded) return;  // the stretch lies inside the open block
  if (openBlock_.length == request_.blockBytes) tellOpenBlock();
  std::int64_t offset = b.firstWhole;
  if (rows_.make) {
    const std::string& rows = slotRows_[static_cast<std::size_t>(slot)];
    if (!rows.empty()) rows_.write(rows);
    offset += b.wholeBlocks * request_.blockBytes;
  } else {
    for (const BlockShape& block : b.whole) {
      onBlock_(figuresOf(block, offset, request_.blockBytes, toldFigures_.logs));
      offset += request_.blockBytes;
    }
  }
  openBlock_.length = widened(b.block, openBlock_.counts);
  openBlock_.joins = b.blockJoins;
  openBlock_.offset = offset;
}

void RunTallies::finish() {
  if (request_.serial && serial_.bytes > 0) {
    serial_.products += WideSum{last_} * first_;
    serial_.joins.sequences = 1;
    serial_.joins.startingOnes = first_ >> 7;
    serial_.joins.endingOnes = last_ & 1;
  }
  if (request_.blockBytes > 0 && openBlock_.length > 0) tellOpenBlock();
}

void RunTallies::tellOpenBlock() {
  tell(blockFiguresOf(openBlock_.offset, openBlock_.counts, openBlock_.length, openBlock_.joins,
                      toldFigures_.terms.entropyBits(openBlock_.counts, openBlock_.length), toldFigures_.logs));
  for (int v = 0; v < 256; ++v) toldCounts_[v] += openBlock_.counts[v];
}

void RunTallies::tell(const BlockFigures& block) {
  if (!rows_.make) {
    onBlock_(block);
    return;
  }
  toldRow_.clear();
  rows_.make(block, toldRow_);
  rows_.write(toldRow_);
}

void RunTallies::addByteCounts(std::int64_t counts[256]) const {
  if (request_.blockBytes > 0) {
    addBlockCounts(counts);
  } else if (pairs_) {
    // Every byte is the first of a pair, but the last.
    pairs_->addFirstBytes(counts);
    if (takenBytes_ > 0) ++counts[last_];
  }
}

void RunTallies::addPairCounts(PairTable& pairs) const {
  if (pairs_) pairs_->addTo(pairs);
}

void RunTallies::addBlockCounts(std::int64_t counts[256]) const {
  for (int v = 0; v < 256; ++v) counts[v] += toldCounts_[v];
  for (const ThreadBlocks& thread : threadBlocks_)
    for (int v = 0; v < 256; ++v) counts[v] += thread.wholeCounts[v];
}

}  // namespace count
