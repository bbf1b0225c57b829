// Each stretch (a run, or what a stream delivered at a time) is tallied
// from where it starts: the bytes before its first group or block edge
// are kept apart as its lead, so that the stretch before it completes
// that group or block when the two are put together in order.
#include "count/run_tallies.h"

#include <algorithm>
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

struct StretchTally {
  bool started = false;
  std::int64_t length = 0;
  // serial correlation
  unsigned char first = 0;
  unsigned char last = 0;
  std::uint64_t products = 0;  // a run is far too short to overflow it
  // Monte Carlo groups
  unsigned char groupLead[kGroupBytes] = {};
  std::size_t groupLeadLength = 0;
  std::size_t groupLeadNeeded = 0;
  unsigned char group[kGroupBytes] = {};  // the group the stretch ends inside
  std::size_t groupLength = 0;
  MonteCarloSums groups;
  // blocks
  std::int64_t blockLead[256] = {};
  std::int64_t blockLeadLength = 0;
  std::int64_t blockLeadNeeded = 0;
  std::vector<BlockFigures> whole;
  std::int64_t wholeCounts[256] = {};  // of the blocks in `whole`
  std::int64_t block[256] = {};        // the block the stretch ends inside
  std::int64_t blockOffset = 0;
  std::int64_t blockLength = 0;

  void clear() {
    std::vector<BlockFigures> kept = std::move(whole);
    kept.clear();
    *this = StretchTally{};
    whole = std::move(kept);
  }
};

namespace {

// Tables of 32-bit counts, one for each of the bytes at offsets 8k + j so
// that neighbouring equal bytes do not wait on each other, for as many
// bytes as a piece has.
struct LooseTables {
  std::uint32_t counts[8][256] = {};

  void add(const unsigned char* bytes, std::size_t length) {
    std::size_t i = 0;
    for (; i + 8 <= length; i += 8)
      for (std::size_t j = 0; j < 8; ++j) ++counts[j][bytes[i + j]];
    for (; i < length; ++i) ++counts[0][bytes[i]];
  }
  void addTo(std::int64_t to[256]) const {
    for (int v = 0; v < 256; ++v)
      for (const auto& table : counts) to[v] += table[v];
  }
};

// As the count kernel does it: a value that fills a piece is only counted,
// on the vector path, and the other bytes are packed and counted one by one.
void addCounts(std::int64_t counts[256], const unsigned char* bytes, std::size_t length) {
  static const PackOthers packOthers =
      std::ranges::find_if(countPaths(), [](const CountPath& p) { return p.runsHere; })->packOthers;
  thread_local unsigned char staging[kStagingBytes];
  if (length < 4096) {
    for (std::size_t i = 0; i < length; ++i) ++counts[bytes[i]];
    return;
  }
  LooseTables loose;
  for (std::size_t start = 0; start < length; start += kKernelBlockBytes) {
    const unsigned char* piece = bytes + start;
    const std::size_t n = std::min(kKernelBlockBytes, length - start);
    const BlockGuess guess = guessBlock(piece, n);
    if (guess.dominant < 0 || packOthers == nullptr) {  // the plain path packs nothing
      loose.add(piece, n);
      continue;
    }
    const auto dominant = static_cast<unsigned char>(guess.dominant);
    const std::size_t whole = n & ~std::size_t{63};
    std::size_t packed = packOthers(piece, whole, dominant, staging);
    for (std::size_t i = whole; i < n; ++i) {
      staging[packed] = piece[i];
      packed += piece[i] != dominant;
    }
    counts[dominant] += static_cast<std::int64_t>(n - packed);
    loose.add(staging, packed);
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

void tallyGroups(StretchTally& t, const unsigned char* bytes, std::size_t length, bool oneValue = false) {
  std::size_t i = 0;
  if (t.groupLength > 0) {
    while (t.groupLength < kGroupBytes && i < length) t.group[t.groupLength++] = bytes[i++];
    if (t.groupLength < kGroupBytes) return;
    monteCarloGroups(t.group, 1, t.groups);
    t.groupLength = 0;
  }
  const std::size_t whole = (length - i) / kGroupBytes;
  if (oneValue && whole > 0) {
    MonteCarloSums one;
    monteCarloGroups(bytes + i, 1, one);
    t.groups.groups += static_cast<std::int64_t>(whole);
    t.groups.hits += one.hits * static_cast<std::int64_t>(whole);
  } else {
    monteCarloGroups(bytes + i, whole, t.groups);
  }
  i += whole * kGroupBytes;
  while (i < length) t.group[t.groupLength++] = bytes[i++];
}

void tallyBlocks(StretchTally& t, std::int64_t blockBytes, const unsigned char* bytes, std::size_t length) {
  while (length > 0) {
    const auto taken =
        static_cast<std::size_t>(std::min<std::int64_t>(blockBytes - t.blockLength, static_cast<std::int64_t>(length)));
    addCounts(t.block, bytes, taken);
    t.blockLength += static_cast<std::int64_t>(taken);
    bytes += taken;
    length -= taken;
    if (t.blockLength == blockBytes) {
      t.whole.push_back({t.blockOffset, blockBytes, entropyBits(t.block, blockBytes), chiSquare(t.block, blockBytes)});
      for (int v = 0; v < 256; ++v) t.wholeCounts[v] += t.block[v];
      std::fill(std::begin(t.block), std::end(t.block), 0);
      t.blockOffset += blockBytes;
      t.blockLength = 0;
    }
  }
}

}  // namespace

std::uint64_t neighbourProducts(const unsigned char* bytes, std::size_t length) {
  return chosenTallyPath().neighbourProducts(bytes, length);
}

void monteCarloGroups(const unsigned char* bytes, std::size_t groups, MonteCarloSums& sums) {
  sums.groups += static_cast<std::int64_t>(groups);
  sums.hits += chosenTallyPath().monteCarloHits(bytes, groups);
}

RunTallies::RunTallies(const TallyRequest& request, int threads, BlockSink onBlock)
    : request_(request), onBlock_(std::move(onBlock)), open_(std::make_unique<StretchTally>()) {
  for (int t = 0; t < std::max(threads, 1); ++t) reading_.push_back(std::make_unique<StretchTally>());
  for (std::int64_t s = 0; s < kRunSlots; ++s) kept_.push_back(std::make_unique<StretchTally>());
}

RunTallies::~RunTallies() = default;

void RunTallies::piece(int thread, std::int64_t offset, const unsigned char* bytes, std::size_t length) {
  if (length == 0) return;
  StretchTally& t = *reading_[static_cast<std::size_t>(thread)];
  if (!t.started) {
    t.started = true;
    t.groupLeadNeeded = (kGroupBytes - static_cast<std::size_t>(offset % kGroupBytes)) % kGroupBytes;
    if (request_.blockBytes > 0) {
      t.blockLeadNeeded = (request_.blockBytes - offset % request_.blockBytes) % request_.blockBytes;
      t.blockOffset = offset + t.blockLeadNeeded;
    }
  }
  if (request_.serial) {
    if (t.length == 0) {
      t.first = bytes[0];
    } else {
      t.products += std::uint64_t{t.last} * bytes[0];
    }
    t.last = bytes[length - 1];
  }
  for (std::size_t at = 0; at < length && (request_.serial || request_.monteCarlo); at += kInOrderBytes) {
    const unsigned char* stretch = bytes + at;
    const std::size_t n = std::min(kInOrderBytes, length - at);
    const bool oneValue = isOneValue(stretch, n);
    if (request_.serial) {
      if (at > 0) t.products += std::uint64_t{stretch[-1]} * stretch[0];
      t.products += oneValue ? (n - 1) * std::uint64_t{stretch[0]} * stretch[0] : neighbourProducts(stretch, n);
    }
    if (request_.monteCarlo) {
      splitLead(
          t.groupLeadNeeded - t.groupLeadLength, stretch, n,
          [&](const unsigned char* b, std::size_t taken) {
            std::memcpy(t.groupLead + t.groupLeadLength, b, taken);
            t.groupLeadLength += taken;
          },
          [&](const unsigned char* b, std::size_t rest) { tallyGroups(t, b, rest, oneValue); });
    }
  }
  if (request_.blockBytes > 0) {
    splitLead(
        static_cast<std::size_t>(t.blockLeadNeeded - t.blockLeadLength), bytes, length,
        [&](const unsigned char* b, std::size_t n) {
          addCounts(t.blockLead, b, n);
          t.blockLeadLength += static_cast<std::int64_t>(n);
        },
        [&](const unsigned char* b, std::size_t n) { tallyBlocks(t, request_.blockBytes, b, n); });
  }
  t.length += static_cast<std::int64_t>(length);
}

void RunTallies::keep(int thread, std::int64_t slot) {
  std::swap(reading_[static_cast<std::size_t>(thread)], kept_[static_cast<std::size_t>(slot)]);
}

void RunTallies::takeRun(std::int64_t slot) {
  StretchTally& s = *kept_[static_cast<std::size_t>(slot)];
  if (s.length == 0) return;
  if (request_.serial) {
    if (serial_.bytes == 0) {
      first_ = s.first;
    } else {
      serial_.products += WideSum{last_} * s.first;
    }
    serial_.products += s.products;
    serial_.bytes += s.length;
    last_ = s.last;
  }
  StretchTally& open = *open_;
  if (request_.monteCarlo) {
    tallyGroups(open, s.groupLead, s.groupLeadLength);
    monteCarlo_.groups += open.groups.groups;
    monteCarlo_.hits += open.groups.hits;
    open.groups = {};
    if (s.groupLeadLength == s.groupLeadNeeded) {
      monteCarlo_.groups += s.groups.groups;
      monteCarlo_.hits += s.groups.hits;
      std::memcpy(open.group, s.group, kGroupBytes);
      open.groupLength = s.groupLength;
    }
  }
  if (request_.blockBytes > 0) {
    for (int v = 0; v < 256; ++v) open.block[v] += s.blockLead[v];
    open.blockLength += s.blockLeadLength;
    if (s.blockLeadLength == s.blockLeadNeeded) {
      if (open.blockLength == request_.blockBytes) tellOpenBlock();
      for (const BlockFigures& block : s.whole) onBlock_(block);
      for (int v = 0; v < 256; ++v) counts_[v] += s.wholeCounts[v];
      std::memcpy(open.block, s.block, sizeof open.block);
      open.blockOffset = s.blockOffset;
      open.blockLength = s.blockLength;
    }
  }
  s.clear();
}

void RunTallies::finish() {
  if (request_.serial && serial_.bytes > 0) serial_.products += WideSum{last_} * first_;
  if (request_.blockBytes > 0 && open_->blockLength > 0) tellOpenBlock();
}

void RunTallies::tellOpenBlock() {
  const StretchTally& open = *open_;
  onBlock_({open.blockOffset, open.blockLength, entropyBits(open.block, open.blockLength),
            chiSquare(open.block, open.blockLength)});
  for (int v = 0; v < 256; ++v) counts_[v] += open.block[v];
}

void RunTallies::addBlockCounts(std::int64_t counts[256]) const {
  for (int v = 0; v < 256; ++v) counts[v] += counts_[v];
}

}  // namespace count
