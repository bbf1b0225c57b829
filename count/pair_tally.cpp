// Pairs counted one increment a byte, each byte with the one before it.
#include "count/pair_tally.h"

#include <algorithm>
#include <limits>

namespace count {

void tallyPairs(std::uint32_t counts[kPairValues], const unsigned char* bytes, std::size_t length) {
  if (length < 2) return;
  unsigned previous = bytes[0];
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned next = bytes[i];
    ++counts[previous << 8 | next];
    previous = next;
  }
}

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
  if (before) ++own.counts[unsigned{*before} << 8 | bytes[0]];
  tallyPairs(own.counts.get(), bytes, length);
}

void PairTallies::fold(ThreadPairs& own) {
  const std::lock_guard<std::mutex> hold(foldLock_);
  if (!folded_) folded_ = std::make_unique<PairTable>();
  for (std::size_t pair = 0; pair < kPairValues; ++pair) (*folded_)[pair] += own.counts[pair];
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
    for (std::size_t pair = 0; pair < kPairValues; ++pair) pairs[pair] += own.counts[pair];
  }
  for (const std::uint16_t pair : joins_) ++pairs[pair];
}

}  // namespace count
