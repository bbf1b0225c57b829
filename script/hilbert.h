// The Hilbert curve through a square of cells: the cell at each step, so
// that bytes near each other in a file stay near each other in a picture.
#pragma once

#include <cstdint>

namespace script {

struct Cell {
  int column;  // x, from the left
  int row;     // y, from the top
};

// Step `step` (0 to side^2 - 1) of the curve through a square of `side`
// cells, side a power of two: from (0, 0) through (0, 1), (1, 1), (1, 0)
// ... to (0, side - 1), each step to a cell beside the one before: the
// top-left quarter, then the top-right, bottom-right and bottom-left.
Cell hilbertCell(std::int64_t step, int side);

}  // namespace script
