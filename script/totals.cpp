// Sums kept exact: 64-bit counts, the neighbours' products in 128 bits.
#include "script/totals.h"

namespace script {

// Adds only the length of the range: the sum's name and offset stay as the caller set them.
// Failures are not touched either, but the file count goes up by one per call.
void addCounted(Totals& totals, const Counted& counted) {
  Counted& sum = totals.sum;
  for (std::size_t value = 0; value < 256; ++value) sum.counts[value] += counted.counts[value];
  sum.range.length += counted.range.length;
  sum.serial.bytes += counted.serial.bytes;
  sum.serial.products += counted.serial.products;
  sum.serial.joins.ones += counted.serial.joins.ones;
  sum.serial.joins.sequences += counted.serial.joins.sequences;
  sum.serial.joins.startingOnes += counted.serial.joins.startingOnes;
  sum.serial.joins.endingOnes += counted.serial.joins.endingOnes;
  sum.monteCarlo.groups += counted.monteCarlo.groups;
  sum.monteCarlo.hits += counted.monteCarlo.hits;
  ++totals.files;
}

void addTotals(Totals& totals, const Totals& more) {
  // Kept because addCounted counts `more` as a single file: 3 files and a total of 5 make 8, not
  // 4.
  const std::int64_t files = totals.files;
  addCounted(totals, more.sum);
  totals.files = files + more.files;
  totals.failed += more.failed;
}

std::string decimalOf(count::WideSum value) {
  std::string digits;
  // The body runs before the test so that zero gives "0", not an empty string. Digits come lowest
  // first, hence the insert at the front: 305 grows as "5", "05", "305".
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(value % 10)));
    value /= 10;
  } while (value != 0);
  return digits;
}

}  // namespace script
