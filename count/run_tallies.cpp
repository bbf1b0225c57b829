// Each stretch (a run, or what a stream delivered at a time) is tallied
// from where it starts: the bytes before its first group or block edge
// are kept apart as its lead, so that the stretch before it completes
// that group or block when the two are put together in order.
#include "count/run_tallies.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "count/figures.h"
#include "count/kernel.h"
#include "count/tally_paths.h"

namespace count {

constexpr std::size_t kGroupBytes = 6;
// The in-order loops take a piece this much at a time, each stretch of
// one value at once.
constexpr std::size_t kInOrderBytes = 16384;

// A stretch's counts fit 32 bits: it is at most a run.
static_assert(kRunBytes < (std::size_t{1} << 32));
using StretchCounts = std::uint32_t[256];

// The figures of a whole block; its offset and length follow from its
// place. Packed, as the slots of small blocks hold thousands: the
// min-entropy estimates NaN where undefined, the most common count in 32
// bits as a stretch's are.
struct BlockShape {
  double entropyBits;
  double chiSquare;
  double byteMostCommon;
  double bitMostCommon;
  double bitMarkov;
  std::uint32_t mostCommon;
  bool onlyText;
};
static_assert(sizeof(BlockShape) == 48);

// What a stretch has of the blocks: the counts of its bytes before the
// first block edge (its lead), the figures of the whole blocks after it,
// and the counts of the block it ends inside.
struct StretchBlocks {
  StretchCounts lead = {};
  std::int64_t leadLength = 0;
  std::int64_t leadNeeded = 0;
  std::int64_t firstWhole = 0;  // where the first whole block starts
  std::vector<BlockShape> whole;
  StretchCounts block = {};
  std::int64_t blockLength = 0;
  ByteJoins leadJoins;
  ByteJoins blockJoins;

  // Empty again, its records' room kept.
  void clear() {
    if (leadLength > 0) std::fill(std::begin(lead), std::end(lead), 0);
    if (blockLength > 0) std::fill(std::begin(block), std::end(block), 0);
    leadLength = leadNeeded = firstWhole = blockLength = 0;
    leadJoins = blockJoins = {};
    whole.clear();
  }
};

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

namespace {

// Tables of 32-bit counts, one for each of the bytes at offsets 8k + j,
// for as many bytes as a piece has, counted as the kernel counts them.
struct LooseTables {
  std::uint32_t counts[8][kByteTableSpan] = {};

  void add(const unsigned char* bytes, std::size_t length) {
    std::size_t i = 0;
    for (; i + 8 <= length; i += 8) {
      std::uint64_t word;
      std::memcpy(&word, bytes + i, sizeof word);
      countWordInByteTables(counts, word);
    }
    for (; i < length; ++i) ++counts[0][bytes[i]];
  }
  void addTo(StretchCounts& to) const {
    for (int v = 0; v < 256; ++v)
      for (const auto& table : counts) to[v] += table[v];
  }
};

}  // namespace

// Text counted as the kernel counts it, two bytes an increment, each
// 16-bit pair a load gives one counter: with both bytes under 128, their
// pairs fill a table half the kernel's size, small enough for one per
// thread. Index: first + 256 * second on a little-endian host (the fold
// credits both bytes of a pair on any).
struct PairCounts {
  std::uint32_t counts[32768] = {};
  StretchCounts* owed = nullptr;  // what its pairs are still to be folded into
};

namespace {

// Folding the pairs costs about as much as counting 8 KiB byte by byte:
// shorter pieces are counted so. They are folded when they are to go
// elsewhere, when a block is whole and when its stretch is kept.
constexpr std::size_t kPairsPayBytes = 32768;
constexpr std::uint64_t kHighBits = 0x8080808080808080;
constexpr std::size_t kJudgedBytes = 512;

// Whether every byte is under 128, as in ASCII text.
bool belowHalf(const unsigned char* bytes, std::size_t length) {
  std::uint64_t any = 0;
  std::size_t i = 0;
  for (; i + 8 <= length; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes + i, sizeof word);
    any |= word;
  }
  for (; i < length; ++i) any |= bytes[i];
  return (any & kHighBits) == 0;
}

// Pairs of bytes under 128, 16 bytes at a time, each counter changed by
// `step`: how many bytes it took, and in `above` whether any of them was
// 128 or more (and its pair counted as another).
template <int step>
std::size_t addPairs(PairCounts& pairs, const unsigned char* bytes, std::size_t length, bool& above) {
  std::uint64_t any = 0;
  std::size_t i = 0;
  for (; i + 16 <= length; i += 16) {
    std::uint64_t low, high;
    std::memcpy(&low, bytes + i, sizeof low);
    std::memcpy(&high, bytes + i + 8, sizeof high);
    any |= low | high;
    for (int shift = 0; shift < 64; shift += 16) {
      pairs.counts[(low >> shift) & 0x7F7F] += step;
      pairs.counts[(high >> shift) & 0x7F7F] += step;
    }
  }
  above = (any & kHighBits) != 0;
  return i;
}

// Each pair's two bytes to `counts`, the counters cleared as they are read.
void foldPairs(PairCounts& pairs, StretchCounts& counts) {
  std::uint32_t firstSums[128] = {};
  for (int second = 0; second < 128; ++second) {
    std::uint32_t* row = pairs.counts + 256 * second;
    std::uint32_t rowSum = 0;
    for (int first = 0; first < 128; ++first) {
      firstSums[first] += row[first];
      rowSum += row[first];
      row[first] = 0;
    }
    counts[second] += rowSum;
  }
  for (int v = 0; v < 128; ++v) counts[v] += firstSums[v];
}

void settlePairs(const std::unique_ptr<PairCounts>& pairs) {
  if (!pairs || pairs->owed == nullptr) return;
  foldPairs(*pairs, *pairs->owed);
  pairs->owed = nullptr;
}

// As the count kernel does it: a value that fills a piece is only counted,
// on the vector path, and the other bytes are packed and counted one by
// one; text by pairs, when the piece is long enough to pay for their fold
// (judged by its first bytes, which the guess has just read, and then as
// they are counted: a part with a byte of 128 or more is taken back, and
// the rest of the piece is counted byte by byte).
void addCounts(StretchCounts& counts, const unsigned char* bytes, std::size_t length,
               std::unique_ptr<PairCounts>& pairs) {
  static const PackOthers packOthers = chosenPackOthers();
  thread_local unsigned char staging[kStagingBytes];
  if (length < 4096) {
    for (std::size_t i = 0; i < length; ++i) ++counts[bytes[i]];
    return;
  }
  LooseTables loose;
  bool pairsMiscount = false;  // the piece has bytes of 128 or more
  for (std::size_t start = 0; start < length; start += kKernelBlockBytes) {
    const unsigned char* piece = bytes + start;
    const std::size_t n = std::min(kKernelBlockBytes, length - start);
    const BlockGuess guess = guessBlock(piece, n);
    if (guess.dominant >= 0 && packOthers != nullptr) {
      const auto dominant = static_cast<unsigned char>(guess.dominant);
      const std::size_t packed = packOthersOf(packOthers, piece, n, dominant, staging);
      counts[dominant] += static_cast<std::uint32_t>(n - packed);
      loose.add(staging, packed);
    } else if (guess.fewValues && length >= kPairsPayBytes && !pairsMiscount &&
               belowHalf(piece, std::min(n, kJudgedBytes))) {
      if (!pairs) pairs = std::make_unique<PairCounts>();
      if (pairs->owed != &counts) settlePairs(pairs);
      pairs->owed = &counts;
      bool above = false;
      const std::size_t taken = addPairs<1>(*pairs, piece, n, above);
      if (above) {  // taken back, and the rest of this piece counted byte by byte
        addPairs<-1>(*pairs, piece, n, above);
        pairsMiscount = true;
        loose.add(piece, n);
        continue;
      }
      loose.add(piece + taken, n - taken);
    } else {
      loose.add(piece, n);  // the plain path packs nothing
    }
  }
  loose.addTo(counts);
}

// The first `room` bytes to `lead`, the rest to `rest`.
template <typename Lead, typename Rest>
void splitLead(std::size_t room, const unsigned char* bytes, std::size_t length, Lead lead, Rest rest) {
  const std::size_t taken = std::min(room, length);
  if (taken > 0) lead(bytes, taken);
  if (taken < length) rest(bytes + taken, length - taken);
}

// Whether all `length` bytes are one value, as in the long stretches of
// zeros of disk images: then its products and its groups are all alike.
// A stretch of other data is told from the first bytes that differ.
bool isOneValue(const unsigned char* bytes, std::size_t length) {
  return length < 2 || std::memcmp(bytes, bytes + 1, length - 1) == 0;
}

// Whole groups to `sums`, after the one `group` holds `length` bytes of;
// what is left of the last group to `group`.
void tallyGroups(unsigned char group[kGroupBytes], std::size_t& groupLength, MonteCarloSums& sums,
                 const unsigned char* bytes, std::size_t length, bool oneValue = false) {
  std::size_t i = 0;
  if (groupLength > 0) {
    while (groupLength < kGroupBytes && i < length) group[groupLength++] = bytes[i++];
    if (groupLength < kGroupBytes) return;
    monteCarloGroups(group, 1, sums);
    groupLength = 0;
  }
  const std::size_t whole = (length - i) / kGroupBytes;
  if (oneValue && whole > 0) {
    MonteCarloSums one;
    monteCarloGroups(bytes + i, 1, one);
    sums.groups += static_cast<std::int64_t>(whole);
    sums.hits += one.hits * static_cast<std::int64_t>(whole);
  } else {
    monteCarloGroups(bytes + i, whole, sums);
  }
  i += whole * kGroupBytes;
  while (i < length) group[groupLength++] = bytes[i++];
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

// Each block that fills up has its figures kept and its counts added to
// the thread's `wholeCounts`.
void tallyBlocks(StretchBlocks& t, std::int64_t wholeCounts[256], std::unique_ptr<PairCounts>& pairs,
                 std::int64_t blockBytes, const unsigned char* bytes, std::size_t length) {
  while (length > 0) {
    const auto taken =
        static_cast<std::size_t>(std::min<std::int64_t>(blockBytes - t.blockLength, static_cast<std::int64_t>(length)));
    extendJoins(t.blockJoins, joinsOf(bytes, taken));
    addCounts(t.block, bytes, taken, pairs);
    t.blockLength += static_cast<std::int64_t>(taken);
    bytes += taken;
    length -= taken;
    if (t.blockLength == blockBytes) {
      settlePairs(pairs);
      std::int64_t counts[256];
      widened(t.block, counts);
      const MinEntropy m = minEntropyOf(counts, blockBytes, t.blockJoins);
      t.whole.push_back({entropyBits(counts, blockBytes), chiSquare(counts, blockBytes), orNan(m.byteMostCommon),
                         orNan(m.bitMostCommon), orNan(m.bitMarkov),
                         static_cast<std::uint32_t>(mostCommonCount(counts)), onlyTextBytes(counts)});
      t.blockJoins = {};
      for (int v = 0; v < 256; ++v) wholeCounts[v] += counts[v];
      std::fill(std::begin(t.block), std::end(t.block), 0);
      t.blockLength = 0;
    }
  }
}

// What the slots of a pass with blocks may hold in all: each keeps a run's
// partial blocks and the figures of its whole ones until the run is taken,
// so fewer fit when the blocks are small.
constexpr std::size_t kSlotRoomBytes = std::size_t{3} << 20;
constexpr std::int64_t kFewestSlots = 64;

std::int64_t slotsFor(const TallyRequest& request) {
  if (request.blockBytes == 0) return kRunSlots;
  const auto blocksPerRun = static_cast<std::size_t>(
      std::min<std::int64_t>(static_cast<std::int64_t>(kRunBytes) / request.blockBytes + 1, kRunBytes));
  const std::size_t perSlot = sizeof(StretchTally) + sizeof(StretchBlocks) + blocksPerRun * sizeof(BlockShape);
  return std::clamp(static_cast<std::int64_t>(kSlotRoomBytes / perSlot), kFewestSlots, kRunSlots);
}

std::vector<StretchTally> tallies(std::int64_t n, bool withBlocks) {
  std::vector<StretchTally> made(static_cast<std::size_t>(n));
  if (withBlocks)
    for (StretchTally& t : made) t.blocks = std::make_unique<StretchBlocks>();
  return made;
}

}  // namespace

std::uint64_t neighbourProducts(const unsigned char* bytes, std::size_t length) {
  return chosenTallyPath().neighbourProducts(bytes, length);
}

void monteCarloGroups(const unsigned char* bytes, std::size_t groups, MonteCarloSums& sums) {
  sums.groups += static_cast<std::int64_t>(groups);
  sums.hits += chosenTallyPath().monteCarloHits(bytes, groups);
}

RunTallies::RunTallies(const TallyRequest& request, int threads, BlockSink onBlock, std::int64_t runs)
    : request_(request),
      onBlock_(std::move(onBlock)),
      slots_(std::clamp<std::int64_t>(runs, 1, slotsFor(request))),
      reading_(tallies(std::max(threads, 1), request.blockBytes > 0)),
      kept_(tallies(slots_, request.blockBytes > 0)),
      threadBlocks_(request.blockBytes > 0 ? reading_.size() : 0) {}

RunTallies::~RunTallies() = default;

void RunTallies::piece(int thread, std::int64_t offset, const unsigned char* bytes, std::size_t length) {
  if (length == 0) return;
  StretchTally& t = reading_[static_cast<std::size_t>(thread)];
  const bool starting = t.length == 0;
  if (starting) t.groupLeadNeeded = (kGroupBytes - static_cast<std::size_t>(offset % kGroupBytes)) % kGroupBytes;
  if (request_.serial) {
    if (starting) {
      t.first = bytes[0];
    } else {
      t.products += std::uint64_t{t.last} * bytes[0];
      t.joinedOnes += joinedOnes(t.last, bytes[0]);
    }
    t.last = bytes[length - 1];
  }
  for (std::size_t at = 0; at < length && (request_.serial || request_.monteCarlo); at += kInOrderBytes) {
    const unsigned char* stretch = bytes + at;
    const std::size_t n = std::min(kInOrderBytes, length - at);
    const bool oneValue = isOneValue(stretch, n);
    if (request_.serial) {
      if (at > 0) {
        t.products += std::uint64_t{stretch[-1]} * stretch[0];
        t.joinedOnes += joinedOnes(stretch[-1], stretch[0]);
      }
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
    ThreadBlocks& own = threadBlocks_[static_cast<std::size_t>(thread)];
    splitLead(
        static_cast<std::size_t>(b.leadNeeded - b.leadLength), bytes, length,
        [&](const unsigned char* from, std::size_t n) {
          extendJoins(b.leadJoins, joinsOf(from, n));
          addCounts(b.lead, from, n, own.pairs);
          b.leadLength += static_cast<std::int64_t>(n);
        },
        [&](const unsigned char* from, std::size_t n) { tallyBlocks(b, own.wholeCounts, own.pairs, size, from, n); });
  }
  t.length += static_cast<std::int64_t>(length);
}

void RunTallies::keep(int thread, std::int64_t slot) {
  if (request_.blockBytes > 0) settlePairs(threadBlocks_[static_cast<std::size_t>(thread)].pairs);
  std::swap(reading_[static_cast<std::size_t>(thread)], kept_[static_cast<std::size_t>(slot)]);
}

void RunTallies::takeRun(std::int64_t slot) {
  StretchTally& s = kept_[static_cast<std::size_t>(slot)];
  if (s.length == 0) return;
  if (request_.serial) takeSerial(s);
  if (request_.monteCarlo) takeGroups(s);
  if (request_.blockBytes > 0) takeBlocks(s);
  s.clear();
}

void RunTallies::takeSerial(const StretchTally& s) {
  if (serial_.bytes == 0) {
    first_ = s.first;
  } else {
    serial_.products += WideSum{last_} * s.first;
    serial_.joins.ones += joinedOnes(last_, s.first);
  }
  serial_.products += s.products;
  serial_.joins.ones += s.joinedOnes;
  serial_.bytes += s.length;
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

void RunTallies::takeBlocks(const StretchTally& s) {
  const StretchBlocks& b = *s.blocks;
  for (int v = 0; v < 256; ++v) openBlock_.counts[v] += b.lead[v];
  if (b.leadLength > 0) extendJoins(openBlock_.joins, b.leadJoins);
  openBlock_.length += b.leadLength;
  if (b.leadLength < b.leadNeeded) return;  // the stretch lies inside the open block
  if (openBlock_.length == request_.blockBytes) tellOpenBlock();
  std::int64_t offset = b.firstWhole;
  for (const BlockShape& block : b.whole) {
    onBlock_({offset,
              request_.blockBytes,
              block.entropyBits,
              block.chiSquare,
              {unlessNan(block.byteMostCommon), unlessNan(block.bitMostCommon), unlessNan(block.bitMarkov)},
              block.mostCommon,
              block.onlyText});
    offset += request_.blockBytes;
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
  onBlock_({openBlock_.offset, openBlock_.length, entropyBits(openBlock_.counts, openBlock_.length),
            chiSquare(openBlock_.counts, openBlock_.length),
            minEntropyOf(openBlock_.counts, openBlock_.length, openBlock_.joins), mostCommonCount(openBlock_.counts),
            onlyTextBytes(openBlock_.counts)});
  for (int v = 0; v < 256; ++v) toldCounts_[v] += openBlock_.counts[v];
}

void RunTallies::addBlockCounts(std::int64_t counts[256]) const {
  for (int v = 0; v < 256; ++v) counts[v] += toldCounts_[v];
  for (const ThreadBlocks& thread : threadBlocks_)
    for (int v = 0; v < 256; ++v) counts[v] += thread.wholeCounts[v];
}

}  // namespace count
