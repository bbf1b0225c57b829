// Each block is counted the way its start suggests. Blocks of few values,
// such as text, are counted by pairs: each 16-bit pair is one increment in
// a table of the 65536 byte pairs, which halves the stores of counting byte
// by byte, and their hot pairs stay in the first-level cache. Random data
// would spread its pairs over the whole 256 KiB table and wait on the
// second-level cache, so it is counted byte by byte into small tables, one
// per byte position of a word: eight, or four, from 64- or 256-bit loads,
// whichever the path found this processor to count fastest; where the
// path has it, a long input's random bytes are counted partly by pairs. A block that
// one value fills to a quarter or more has that value only counted: a
// vector path packs the other bytes together, which are then counted as
// random data; the plain path counts them where they are and passes over
// runs of 64 bytes of the value alone. The tables are folded into byte
// counts when taken, or before a counter could pass the range of its 32
// bits; a small input touches, and so folds, only the tables it pays for.
#include "count/kernel.h"

#include <algorithm>
#include <cstring>

#include "count/byte_tables.h"

namespace count {
namespace {

constexpr std::size_t kGuessBytes = 64;
// Clearing and folding the pair table costs about 15 us, what pairs save
// over bytes on 100 KB of text: a shorter input is counted byte by byte,
// unless the table is in use already.
constexpr std::size_t kPairsPayBytes = 96 * 1024;
// Under this, an input is counted with one array: folding the byte tables
// would cost more than the counting.
constexpr std::size_t kTablesPayBytes = 256;

// Each pair credits its first byte to that value's column sum and its
// second to its row's: two passes along the rows, which vectorise.
void foldPairs(CountTables& t) {
  std::uint64_t firstSums[256] = {};
  for (int second = 0; second < 256; ++second) {
    const std::uint32_t* row = t.pairCounts + 256 * second;
    std::uint64_t rowSum = 0;
    for (int first = 0; first < 256; ++first) {
      firstSums[first] += row[first];
      rowSum += row[first];
    }
    t.foldedCounts[second] += static_cast<std::int64_t>(rowSum);
  }
  for (int value = 0; value < 256; ++value) t.foldedCounts[value] += static_cast<std::int64_t>(firstSums[value]);
  t.pairsUsed = false;
}

// Tables nothing went into are left alone: clearing the pair table's
// 256 KiB, or even the byte tables' 8 KiB, would cost a small file more
// than counting it.
void foldTables(CountTables& t) {
  if (t.pairsUsed) foldPairs(t);
  if (t.byteTablesUsed > 0) {
    addByteTables(t.byteCounts, t.byteTablesUsed, t.foldedCounts);
    std::memset(t.byteCounts, 0, sizeof t.byteCounts[0] * static_cast<std::size_t>(t.byteTablesUsed));
    t.byteTablesUsed = 0;
  }
  t.bytesSinceFold = 0;
}

void startPairs(CountTables& t) {
  if (t.pairsUsed) return;
  std::memset(t.pairCounts, 0, sizeof t.pairCounts);
  t.pairsUsed = true;
}

void countByPairs(CountTables& t, const unsigned char* bytes, std::size_t length) {
  if (length >= 16) startPairs(t);
  std::size_t i = 0;
  for (; i + 16 <= length; i += 16) {
    std::uint64_t low, high;
    std::memcpy(&low, bytes + i, sizeof low);
    std::memcpy(&high, bytes + i + 8, sizeof high);
    countWordInPairs(t.pairCounts, low);
    countWordInPairs(t.pairCounts, high);
  }
  for (; i < length; ++i) ++t.foldedCounts[bytes[i]];
}

// Byte by byte into tables, one per position in a word: equal neighbours
// land in different tables, so no increment waits on the store of the one
// before.
void countByBytes(const ByteLoop& loop, CountTables& t, const unsigned char* bytes, std::size_t length) {
  t.byteTablesUsed = std::max(t.byteTablesUsed, loop.tables);
  for (std::size_t i = loop.countBytes(t.byteCounts, bytes, length); i < length; ++i) ++t.foldedCounts[bytes[i]];
}

// A block of random bytes, partly by pairs once the pair table is in use
// or an input long enough has paid for it. Not the few bytes packed out of
// a dominated block: their pairs would cost more than they save.
void countRandomBlock(const ByteLoop& loop, CountTables& t, const unsigned char* block, std::size_t length) {
  if (loop.withPairs == nullptr || (!t.pairsUsed && t.bytesSinceFold < kMixedPairsPayBytes)) {
    countByBytes(loop, t, block, length);
    return;
  }
  startPairs(t);
  t.byteTablesUsed = std::max(t.byteTablesUsed, loop.tables);
  for (std::size_t i = loop.withPairs(t.byteCounts, t.pairCounts, block, length); i < length; ++i)
    ++t.foldedCounts[block[i]];
}

// A byte-wide tally, so that the compiler counts 16 or more bytes per step.
std::size_t occurrencesIn64(const unsigned char* bytes, unsigned char value) {
  unsigned char n = 0;
  for (int i = 0; i < 64; ++i) n += bytes[i] == value;
  return n;
}

std::size_t occurrences(const unsigned char* bytes, std::size_t length, unsigned char value) {
  std::size_t n = 0;
  std::size_t i = 0;
  for (; i + 64 <= length; i += 64) n += occurrencesIn64(bytes + i, value);
  for (; i < length; ++i) n += bytes[i] == value;
  return n;
}

void countPackedBlock(const CountPath& path, CountTables& t, const unsigned char* block, std::size_t length,
                      unsigned char dominant) {
  const std::size_t packed = packOthersOf(path.packOthers, block, length, dominant, t.staging);
  t.foldedCounts[dominant] += static_cast<std::int64_t>(length - packed);
  countByBytes(path.byteLoop, t, t.staging, packed);
}

bool onlyValue(const unsigned char* bytes64, std::uint64_t repeated) {
  std::uint64_t differ = 0;
  for (int i = 0; i < 64; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes64 + i, sizeof word);
    differ |= word ^ repeated;
  }
  return differ == 0;
}

// Without a vector path to pack them, the other bytes are counted where
// they are; 64 bytes of the value alone cost eight word compares.
void countDominatedInPlace(const ByteLoop& loop, CountTables& t, const unsigned char* block, std::size_t length,
                           unsigned char dominant) {
  const std::uint64_t repeated = dominant * std::uint64_t{0x0101010101010101};
  std::size_t i = 0;
  for (; i + 64 <= length; i += 64) {
    if (onlyValue(block + i, repeated)) {
      t.foldedCounts[dominant] += 64;
    } else {
      countByBytes(loop, t, block + i, 64);
    }
  }
  countByBytes(loop, t, block + i, length - i);
}

// `input`: the length of the input the block is part of, which decides
// whether pairs pay for clearing and folding their table.
void countBlock(const CountPath& path, CountTables& t, const unsigned char* block, std::size_t length,
                std::size_t input) {
  const BlockGuess guess = guessBlock(block, length);
  if (guess.dominant >= 0) {
    const auto dominant = static_cast<unsigned char>(guess.dominant);
    if (path.packOthers != nullptr) {
      countPackedBlock(path, t, block, length, dominant);
    } else {
      countDominatedInPlace(path.byteLoop, t, block, length, dominant);
    }
  } else if (guess.fewValues && (t.pairsUsed || input >= kPairsPayBytes)) {
    countByPairs(t, block, length);
  } else {
    countRandomBlock(path.byteLoop, t, block, length);
  }
}

}  // namespace

BlockGuess guessBlock(const unsigned char* block, std::size_t length) {
  if (length < kGuessBytes) return {-1, false};
  unsigned char candidate = block[0];
  std::size_t best = 0;
  for (std::size_t offset = 0; offset < kGuessBytes; offset += 8) {
    const std::size_t n = occurrencesIn64(block, block[offset]);
    if (n > best) {
      best = n;
      candidate = block[offset];
    }
  }
  const std::size_t judged = std::min(length, kJudgedBytes);
  const bool dominates = 4 * occurrences(block, judged, candidate) >= judged;
  return {dominates ? candidate : -1, 16 * best >= kGuessBytes};
}

void addByteCountsWith(const CountPath& path, CountTables& t, const unsigned char* bytes, std::size_t length) {
  if (length < kTablesPayBytes) {
    for (std::size_t i = 0; i < length; ++i) ++t.foldedCounts[bytes[i]];
    return;
  }
  const std::size_t input = length;
  while (length > 0) {
    const std::size_t blockLength = std::min(length, kKernelBlockBytes);
    if (t.bytesSinceFold + blockLength > kFoldAfterBytes) foldTables(t);
    t.bytesSinceFold += blockLength;
    countBlock(path, t, bytes, blockLength, input);
    bytes += blockLength;
    length -= blockLength;
  }
}

void addByteCounts(CountTables& t, const unsigned char* bytes, std::size_t length) {
  addByteCountsWith(chosenPath(), t, bytes, length);
}

std::size_t packOthersOf(PackOthers packOthers, const unsigned char* block, std::size_t length, unsigned char dominant,
                         unsigned char* staging) {
  const std::size_t whole = length / 64 * 64;
  std::size_t packed = packOthers(block, whole, dominant, staging);
  for (std::size_t i = whole; i < length; ++i) {
    staging[packed] = block[i];
    packed += block[i] != dominant;
  }
  return packed;
}

void takeByteCounts(CountTables& t, std::int64_t counts[256]) {
  foldTables(t);
  for (int value = 0; value < 256; ++value) counts[value] += t.foldedCounts[value];
  std::memset(t.foldedCounts, 0, sizeof t.foldedCounts);
}

void addByteCountsPlain(const unsigned char* bytes, std::size_t length, std::int64_t counts[256]) {
  for (std::size_t i = 0; i < length; ++i) ++counts[bytes[i]];
}

const char* countKernelName() { return chosenPath().name; }

}  // namespace count
