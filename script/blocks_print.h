// The blocks of a range as they come, in file order: CSV rows or the
// elements of one JSON array.
#pragma once

#include <string>

#include "script/results.h"

namespace script {

enum class BlockFormat { csv, json };

// Text to write before the first block, for each block, and after the last.
class BlockPrinter {
 public:
  explicit BlockPrinter(BlockFormat format) : format_(format) {}
  // CSV: "offset,length,entropy,chi_square_probability_percent"; JSON: "[".
  std::string begin() const;
  std::string row(const BlockRecord& block);
  // JSON: "]"; both a line feed.
  std::string end() const;

 private:
  BlockFormat format_;
  bool first_ = true;
};

}  // namespace script
