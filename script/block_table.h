// The block table of a report: each block's figures with the digits of
// --blocks --csv, the first and last few rows and those at an edge shown,
// the rest folded away between them (HTML <details>); past a few thousand
// rows only the shown ones are kept, so a long stream takes bounded memory.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "script/edges.h"
#include "script/results.h"

namespace script {

class BlockTable {
 public:
  // The next block in file order, and the edge found at it, if any.
  void add(const BlockRecord& block, std::optional<EdgeDirection> edge);
  // The table as HTML, its column heads those of the CSV.
  std::string html() const;

 private:
  struct Row {
    std::int64_t index;  // the block's place in the file, from 0
    BlockRecord block;
    std::optional<EdgeDirection> edge;
    bool shown;
  };
  std::vector<Row> rowsWithTheLastShown() const;

  std::vector<Row> kept_;  // in file order
  std::deque<Row> last_;   // the last few, whether kept or not
  std::int64_t blocks_ = 0;
};

}  // namespace script
