// The estimates as SP 800-90B sections 6.3.1 and 6.3.3 write them; the
// transitions within each byte follow from its value, those between bytes
// from the joins.
#include "count/min_entropy.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "count/binary_log.h"
#include "count/figures.h"
#include "count/paths.h"

namespace count {
namespace {

// The upper bound of a 99 % confidence interval on a proportion.
double upperBound(std::int64_t most, std::int64_t total) {
  constexpr double kZ = 2.5758293035489008;
  const double p = static_cast<double>(most) / static_cast<double>(total);
  return std::min(1.0, p + kZ * std::sqrt(p * (1 - p) / static_cast<double>(total - 1)));
}

// -log2(p), 0 and not -0 for p = 1.
double minusBinaryLog(double p) { return 0.0 - binaryLog(p); }

// How many of the counted bytes have bit k set (ones[k], bit 0 the last),
// and how many have bits k and k + 1 both set (pairs[k]): summed by
// halving the table, so that at step k entry j holds the bytes whose
// value shifted right by k is j.
struct BitSums {
  std::int64_t ones[8] = {};
  std::int64_t pairs[7] = {};
};

BitSums bitSumsOf(const std::int64_t counts[256]) {
  BitSums sums;
  std::int64_t level[256];
  std::copy(counts, counts + 256, level);
  for (int k = 0, size = 256; k < 8; ++k, size /= 2) {
    for (int j = 1; j < size; j += 2) sums.ones[k] += level[j];
    if (k < 7)
      for (int j = 3; j < size; j += 4) sums.pairs[k] += level[j];
    for (int j = 0; j < size / 2; ++j) level[j] = level[2 * j] + level[2 * j + 1];
  }
  return sums;
}

// The most probable of the six paths of 128 bits, as bits per bit.
double markovBits(double p0, double p1, double p00, double p01, double p10, double p11) {
  const auto minusLog = [](double p) { return p > 0 ? minusBinaryLog(p) : INFINITY; };
  const double l0 = minusLog(p0), l1 = minusLog(p1), l00 = minusLog(p00), l01 = minusLog(p01), l10 = minusLog(p10),
               l11 = minusLog(p11);
  const double paths[] = {
      l0 + 127 * l00,       l0 + 64 * l01 + 63 * l10, l0 + l01 + 126 * l11,
      l1 + l10 + 126 * l00, l1 + 64 * l10 + 63 * l01, l1 + 127 * l11,
  };
  return std::min(*std::min_element(std::begin(paths), std::end(paths)) / 128, 1.0);
}

}  // namespace

std::int64_t joinedOnes(const unsigned char* bytes, std::size_t length) {
  return chosenPath().joinedOnes(bytes, length);
}

ByteJoins joinsOf(const unsigned char* bytes, std::size_t length) {
  return {joinedOnes(bytes, length), 1, bytes[0] >> 7, bytes[length - 1] & 1};
}

void extendJoins(ByteJoins& joins, const ByteJoins& next) {
  if (joins.sequences == 0) {
    joins = next;
    return;
  }
  joins.ones += (joins.endingOnes & next.startingOnes) + next.ones;
  joins.endingOnes = next.endingOnes;
}

std::optional<double> byteMostCommonBits(std::int64_t mostCommon, std::int64_t total) {
  if (total < 2) return std::nullopt;
  return minusBinaryLog(upperBound(mostCommon, total));
}

MinEntropy minEntropyOf(const std::int64_t counts[256], std::int64_t total, const std::optional<ByteJoins>& joins) {
  return minEntropyOf(counts, total, mostCommonCount(counts), joins);
}

MinEntropy minEntropyOf(const std::int64_t counts[256], std::int64_t total, std::int64_t mostCommon,
                        const std::optional<ByteJoins>& joins) {
  MinEntropy m;
  if (total == 0) return m;
  const BitSums sums = bitSumsOf(counts);
  const std::int64_t lastOnes = sums.ones[0], firstOnes = sums.ones[7];
  std::int64_t ones = 0, oneToOne = 0;
  for (const std::int64_t n : sums.ones) ones += n;
  for (const std::int64_t n : sums.pairs) oneToOne += n;
  // Of the 7 pairs of bits within each byte: from a 1 (bits 7 to 1), to a 1 (bits 6 to 0).
  const std::int64_t fromOne = ones - lastOnes, toOne = ones - firstOnes;
  m.byteMostCommon = byteMostCommonBits(mostCommon, total);
  const std::int64_t bits = 8 * total;
  m.bitMostCommon = minusBinaryLog(upperBound(std::max(ones, bits - ones), bits));
  if (!joins) return m;
  // Over the bits but the last of each sequence: the pairs within bytes,
  // and where bytes meet, from the last bit of each byte but a sequence's
  // last to the first bit of each but a sequence's first.
  const std::int64_t c1 = fromOne + lastOnes - joins->endingOnes;
  const std::int64_t c0 = bits - joins->sequences - c1;
  const std::int64_t c11 = oneToOne + joins->ones;
  const std::int64_t c10 = c1 - c11;
  const std::int64_t c01 = toOne + firstOnes - joins->startingOnes - c11;
  const std::int64_t c00 = c0 - c01;
  const auto over = [](std::int64_t part, std::int64_t whole) {
    return whole > 0 ? static_cast<double>(part) / static_cast<double>(whole) : 0.0;
  };
  const double p00 = over(c00, c0), p10 = over(c10, c1);
  m.bitMarkov =
      markovBits(over(bits - ones, bits), over(ones, bits), p00, c0 > 0 ? 1 - p00 : 0, p10, c1 > 0 ? 1 - p10 : 0);
  return m;
}

}  // namespace count
