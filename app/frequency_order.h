// Orders a table by count, smallest first: an in-place quicksort with the
// middle row as pivot. Not stable; the order of equal counts is the one
// these exact steps leave, and the views show it.
#pragma once

#include "app/char_table.h"

namespace app {

void sortByCount(CharTable& table, int rowCount);
void sortRange(CharTable& table, int low, int high);

}  // namespace app
