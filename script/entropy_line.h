// The entropy along a file as the picture draws it: blocks in file order
// folded into at most kMaxSpans spans, so that any number of blocks takes
// the same small memory and the line stays as fine as a page can show.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "script/kinds.h"

namespace script {

// Consecutive blocks taken together: where they start, how many bytes
// they hold, their entropy in bits per byte, weighted by length
// (`entropy`), lowest and highest, and their kind when all have the same.
struct EntropySpan {
  std::int64_t offset = 0;
  std::int64_t length = 0;
  double entropy = 0;
  double lowest = 0;
  double highest = 0;
  std::optional<Kind> kind;
};

class EntropyLine {
 public:
  static constexpr std::size_t kMaxSpans = 1024;

  // The next block in file order: `length` bytes from `offset`.
  void addBlock(std::int64_t offset, std::int64_t length, double entropy, Kind kind);

  // In file order; each of the same number of blocks (blocksPerSpan) but
  // perhaps the last.
  const std::vector<EntropySpan>& spans() const { return spans_; }
  std::int64_t blocksPerSpan() const { return blocksPerSpan_; }
  // The length of the first block: what a block is (the last may be shorter).
  std::int64_t blockBytes() const { return blockBytes_; }

 private:
  void halve();

  std::vector<EntropySpan> spans_;
  std::int64_t blocksPerSpan_ = 1;
  std::int64_t blocksInLast_ = 0;  // of the last span, which fills up to blocksPerSpan_
  std::int64_t blockBytes_ = 0;
};

}  // namespace script
