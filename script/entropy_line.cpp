// Blocks folded into a bounded line of spans: pairs merge when it is full.
#include "script/entropy_line.h"

#include <algorithm>

namespace script {
namespace {

// `next` taken into `span`, which it follows in the file.
void absorb(EntropySpan& span, const EntropySpan& next) {
  const std::int64_t length = span.length + next.length;
  if (length > 0) {
    span.entropy = (span.entropy * static_cast<double>(span.length) + next.entropy * static_cast<double>(next.length)) /
                   static_cast<double>(length);
  }
  span.length = length;
  span.lowest = std::min(span.lowest, next.lowest);
  span.highest = std::max(span.highest, next.highest);
  if (span.kind != next.kind) span.kind.reset();
}

}  // namespace

void EntropyLine::addBlock(std::int64_t offset, std::int64_t length, double entropy, Kind kind) {
  if (spans_.empty()) blockBytes_ = length;
  const EntropySpan block{offset, length, entropy, entropy, entropy, kind};
  if (!spans_.empty() && blocksInLast_ < blocksPerSpan_) {
    absorb(spans_.back(), block);
    ++blocksInLast_;
    return;
  }
  if (spans_.size() == kMaxSpans) halve();
  spans_.push_back(block);
  blocksInLast_ = 1;
}

// Every span is full when this is called, so each pair makes a full span.
void EntropyLine::halve() {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < spans_.size(); i += 2, ++kept) {
    spans_[kept] = spans_[i];
    if (i + 1 < spans_.size()) absorb(spans_[kept], spans_[i + 1]);
  }
  spans_.resize(kept);
  blocksPerSpan_ *= 2;
}

}  // namespace script
