// The curve built quadrant by quadrant from the smallest, each turned or
// mirrored so that the curve enters where the last one left.
#include "script/hilbert.h"

#include <utility>

namespace script {

Cell hilbertCell(std::int64_t step, int side) {
  int column = 0;
  int row = 0;
  for (int size = 1; size < side; size *= 2) {
    const int right = static_cast<int>(1 & (step / 2));
    const int down = static_cast<int>(1 & (step ^ right));
    if (down == 0) {
      if (right == 1) {
        column = size - 1 - column;
        row = size - 1 - row;
      }
      std::swap(column, row);
    }
    column += size * right;
    row += size * down;
    step /= 4;
  }
  // Transposed, so that the curve goes down first.
  return {row, column};
}

}  // namespace script
