// The frequency ordering.
#include "app/frequency_order.h"

#include <utility>

namespace app {

// Sorts rows 1 to rowCount in place by splitting them around a middle count and recursing into
// both parts. rowCount must be at least 1, because sortRange reads a pivot row before it compares
// any bounds.
void sortByCount(CharTable& table, int rowCount) { sortRange(table, 1, rowCount); }

void sortRange(CharTable& table, int low, int high) {
  int i = low;
  int j = high;
  // Kept as a value, since the swaps may move the pivot's row.
  const std::int64_t pivotCount = table.row((low + high) / 2).count;
  do {
    while (table.row(i).count < pivotCount) ++i;
    while (pivotCount < table.row(j).count) --j;
    if (i <= j) {
      std::swap(table.row(i), table.row(j));
      ++i;
      --j;
    }
  } while (i <= j);
  if (low < j) sortRange(table, low, j);
  if (i < high) sortRange(table, i, high);
}

}  // namespace app
