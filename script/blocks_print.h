// The blocks of a range as they come, in file order: CSV rows or the
// elements of one JSON array; of several inputs, each row led by its file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "script/results.h"

namespace script {

enum class BlockFormat { csv, json };

// Text to write before the first block, for each block, and after the last.
// `named`, for several inputs: CSV rows gain a "file" column first, and
// JSON gives one object a line, its "file" first, instead of one array.
class BlockPrinter {
 public:
  BlockPrinter(BlockFormat format, bool named) : format_(format), named_(named) {}
  // CSV: "offset,length,entropy,chi_square_probability_percent,min_entropy,
  // min_entropy_bits,min_entropy_markov,kind"; JSON: "[".
  std::string begin() const;
  // Adds the text of a block to `text`; `first`: the first block of its
  // input. Called on several threads at once.
  void addRow(std::string& text, std::string_view name, const BlockRecord& block, bool first) const;
  // About how long a CSV row is.
  std::size_t rowBytes() const;
  // JSON: "]"; both a line feed.
  std::string end() const;

 private:
  BlockFormat format_;
  bool named_;
};

}  // namespace script
