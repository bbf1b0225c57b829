// Pairs counted one increment a byte, each byte with the one before it.
#include "count/pair_tally.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include "count/ordered_tallies.h"

namespace count {
namespace {

// Each piece is taken this much at a time, so that a stretch of one value
// (zeros in a disk image) is added at once instead of one increment after
// another to the same counter.
constexpr std::size_t kStretchBytes = 16384;

// The threads' tables are indexed first + 256 * second: the pair a 16-bit
// little-endian load gives. Joins and the result are in code order.
static_assert(std::endian::native == std::endian::little, "the pair loop reads pairs as little-endian words");
std::size_t loadOrder(unsigned first, unsigned second) { return first | second << 8; }

void tallyStretch(std::uint32_t counts[kPairValues], const unsigned char* bytes, std::size_t length) {
  if (isOneValue(bytes, length)) {
    counts[loadOrder(bytes[0], bytes[0])] += static_cast<std::uint32_t>(length - 1);
    return;
  }
  // Eight pairs from two overlapping 64-bit loads, their counters apart.
  std::size_t i = 0;
  for (; i + 9 <= length; i += 8) {
    std::uint64_t even;
    std::uint64_t odd;
    std::memcpy(&even, bytes + i, 8);
    std::memcpy(&odd, bytes + i + 1, 8);
    for (int shift = 0; shift < 64; shift += 16) {
      ++counts[(even >> shift) & 0xFFFF];
      ++counts[(odd >> shift) & 0xFFFF];
    }
  }
  for (; i + 1 < length; ++i) ++counts[loadOrder(bytes[i], bytes[i + 1])];
}

// Each pair bytes[i], bytes[i + 1] of bytes[0, length), added to counts.
void tallyPairs(std::uint32_t counts[kPairValues], const unsigned char* bytes, std::size_t length) {
  for (std::size_t at = 0; at + 1 < length; at += kStretchBytes) {
    const std::size_t n = std::min(kStretchBytes, length - at);
    tallyStretch(counts, bytes + at, n);
    if (at + n < length) ++counts[loadOrder(bytes[at + n - 1], bytes[at + n])];
  }
}

}  // namespace

PairTallies::PairTallies(int threads) : threads_(static_cast<std::size_t>(std::max(threads, 1))) {}

PairTallies::~PairTallies() = default;

void PairTallies::piece(int thread, const unsigned char* bytes, std::size_t length,
                        std::optional<unsigned char> before) {
  if (length == 0) return;
  ThreadPairs& own = threads_[static_cast<std::size_t>(thread)];
  if (!own.counts) own.counts = std::make_unique<std::uint32_t[]>(kPairValues);
  // No counter holds more than the bytes counted since the last fold.
  if (own.bytesSinceFold + length > std::numeric_limits<std::uint32_t>::max()) fold(own);
  own.bytesSinceFold += length;
  if (before) ++own.counts[loadOrder(*before, bytes[0])];
  tallyPairs(own.counts.get(), bytes, length);
}

void PairTallies::fold(ThreadPairs& own) {
  const std::lock_guard<std::mutex> hold(foldLock_);
  if (!folded_) folded_ = std::make_unique<PairTable>();
  for (std::size_t pair = 0; pair < kPairValues; ++pair) {
    const std::uint32_t n = own.counts[loadOrder(pair >> 8, pair & 0xFF)];
    (*folded_)[pair] += n;
    own.foldedFirstBytes[pair >> 8] += n;
  }
  std::fill_n(own.counts.get(), kPairValues, 0);
  own.bytesSinceFold = 0;
}

void PairTallies::join(unsigned char last, unsigned char first) {
  joins_.push_back(static_cast<std::uint16_t>(unsigned{last} << 8 | first));
}

void PairTallies::addTo(PairTable& pairs) const {
  if (folded_)
    for (std::size_t pair = 0; pair < kPairValues; ++pair) pairs[pair] += (*folded_)[pair];
  for (const ThreadPairs& own : threads_) {
    if (!own.counts) continue;
    for (std::size_t pair = 0; pair < kPairValues; ++pair) pairs[pair] += own.counts[loadOrder(pair >> 8, pair & 0xFF)];
  }
  for (const std::uint16_t pair : joins_) ++pairs[pair];
}

void PairTallies::addFirstBytes(std::int64_t counts[256]) const {
  if (folded_)
    for (std::size_t pair = 0; pair < kPairValues; ++pair) counts[pair >> 8] += (*folded_)[pair];
  // In load order a pair's first byte is its low byte.
  for (const ThreadPairs& own : threads_) {
    if (!own.counts) continue;
    for (std::size_t pair = 0; pair < kPairValues; ++pair) counts[pair & 0xFF] += own.counts[pair];
  }
  for (const std::uint16_t pair : joins_) ++counts[pair >> 8];
}

void PairTallies::addThreadFirstBytes(int thread, std::int64_t counts[256]) const {
  const ThreadPairs& own = threads_[static_cast<std::size_t>(thread)];
  for (int v = 0; v < 256; ++v) counts[v] += own.foldedFirstBytes[v];
  if (!own.counts) return;
  // No sum outgrows 32 bits: the table holds fewer pairs than that. A row
  // at a time, each of its first bytes to its own sum, so that the loop
  // runs on vectors.
  std::uint32_t sums[256] = {};
  for (std::size_t row = 0; row < kPairValues; row += 256)
    for (std::size_t first = 0; first < 256; ++first) sums[first] += own.counts[row + first];
  for (int v = 0; v < 256; ++v) counts[v] += sums[v];
}

}  // namespace count
