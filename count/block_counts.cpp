// As the count kernel does it: a value that fills a piece is only counted,
// on the vector path, and the other bytes are packed and counted one by
// one; text by pairs, when the piece is long enough to pay for their fold
// (judged by its first bytes, which the guess has just read, and then as
// they are counted: a part with a byte of 128 or more is taken back, and
// the rest of the piece is counted byte by byte).
#include "count/block_counts.h"

#include <algorithm>
#include <cstring>

#include "count/kernel.h"

namespace count {
namespace {

// Folding the pairs costs about as much as counting 8 KiB byte by byte:
// shorter pieces are counted so. They are folded when they are to go
// elsewhere, when a block is whole and when its stretch is kept.
constexpr std::size_t kPairsPayBytes = 32768;
// Under this, a piece is counted with one array: the tables' fold would cost more.
constexpr std::size_t kTablesPayBytes = 4096;
constexpr std::uint64_t kHighBits = 0x8080808080808080;

// Tables of 32-bit counts, one for each of the bytes at offsets 8k + j,
// for as many bytes as a piece has, counted as the kernel counts them.
// They start empty and are left empty by the fold.
class LooseTables {
 public:
  explicit LooseTables(EmptyTables& tables) : counts_(tables.counts) {}

  void add(const ByteLoop& loop, const unsigned char* bytes, std::size_t length) {
    used_ = std::max(used_, loop.tables);
    for (std::size_t i = loop.countBytes(counts_, bytes, length); i < length; ++i) ++counts_[0][bytes[i]];
  }
  void moveTo(StretchCounts& to) {
    for (int table = 0; table < used_; ++table) {
      for (int value = 0; value < 256; ++value) {
        to[value] += counts_[table][value];
        counts_[table][value] = 0;
      }
    }
  }

 private:
  ByteTables& counts_;
  int used_ = 1;  // the tables that may hold counts: the first takes what the loops leave
};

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

unsigned char* stagingOf(BlockCountSpace& space) {
  if (!space.staging) space.staging = std::make_unique_for_overwrite<unsigned char[]>(kStagingBytes);
  return space.staging.get();
}

EmptyTables& tablesOf(BlockCountSpace& space) {
  if (!space.tables) space.tables = std::make_unique<EmptyTables>();
  return *space.tables;
}

PairCounts& pairsOwedTo(StretchCounts& counts, BlockCountSpace& space) {
  if (!space.pairs) space.pairs = std::make_unique<PairCounts>();
  if (space.pairs->owed != &counts) settlePairs(space);
  space.pairs->owed = &counts;
  return *space.pairs;
}

}  // namespace

void settlePairs(BlockCountSpace& space) {
  if (!space.pairs || space.pairs->owed == nullptr) return;
  foldPairs(*space.pairs, *space.pairs->owed);
  space.pairs->owed = nullptr;
}

void addCounts(StretchCounts& counts, const unsigned char* bytes, std::size_t length, BlockCountSpace& space) {
  static const CountPath& path = chosenPath();
  if (length < kTablesPayBytes) {
    for (std::size_t i = 0; i < length; ++i) ++counts[bytes[i]];
    return;
  }
  LooseTables loose(tablesOf(space));
  bool pairsMiscount = false;  // the piece has bytes of 128 or more
  for (std::size_t start = 0; start < length; start += kKernelBlockBytes) {
    const unsigned char* piece = bytes + start;
    const std::size_t n = std::min(kKernelBlockBytes, length - start);
    const BlockGuess guess = guessBlock(piece, n);
    if (guess.dominant >= 0 && path.packOthers != nullptr) {
      const auto dominant = static_cast<unsigned char>(guess.dominant);
      unsigned char* const staging = stagingOf(space);
      const std::size_t packed = packOthersOf(path.packOthers, piece, n, dominant, staging);
      counts[dominant] += static_cast<std::uint32_t>(n - packed);
      loose.add(path.byteLoop, staging, packed);
    } else if (guess.fewValues && length >= kPairsPayBytes && !pairsMiscount &&
               belowHalf(piece, std::min(n, kJudgedBytes))) {
      PairCounts& pairs = pairsOwedTo(counts, space);
      bool above = false;
      const std::size_t taken = addPairs<1>(pairs, piece, n, above);
      if (above) {  // taken back, and the rest of this piece counted byte by byte
        addPairs<-1>(pairs, piece, n, above);
        pairsMiscount = true;
        loose.add(path.byteLoop, piece, n);
        continue;
      }
      loose.add(path.byteLoop, piece + taken, n - taken);
    } else {
      loose.add(path.byteLoop, piece, n);  // the plain path packs nothing
    }
  }
  loose.moveTo(counts);
}

}  // namespace count
