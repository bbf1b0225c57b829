// The estimates as SP 800-90B sections 6.3.1 and 6.3.3 write them; the
// transitions within each byte follow from its value, those between bytes
// from the joins.
#include "count/min_entropy.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <iterator>

#include "count/binary_log.h"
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
// and how many have bits k and k + 1 both set (pairs[k]).
struct BitSums {
  std::int64_t ones[8] = {};
  std::int64_t pairs[7] = {};
};

// Of the low four bits from the sums of the columns, of the high four
// from those of the rows, bits 3 and 4 from the upper halves of the rows.
BitSums bitSumsOf(const CountSums& table) {
  const std::int64_t(&column)[16] = table.column;
  const std::int64_t(&row)[16] = table.row;
  const std::int64_t(&upperHalf)[16] = table.upperHalf;
  BitSums sums;
  for (int nibble = 0; nibble < 16; ++nibble) {
    for (int k = 0; k < 4; ++k) {
      const std::int64_t set = -static_cast<std::int64_t>(nibble >> k & 1);
      sums.ones[k] += column[nibble] & set;
      sums.ones[k + 4] += row[nibble] & set;
    }
    for (int k = 0; k < 3; ++k) {
      const std::int64_t set = -static_cast<std::int64_t>((nibble >> k & 3) == 3);
      sums.pairs[k] += column[nibble] & set;
      sums.pairs[k + 4] += row[nibble] & set;
    }
    sums.pairs[3] += upperHalf[nibble] & -static_cast<std::int64_t>(nibble & 1);
  }
  return sums;
}

// -log2 of the upper bound on the proportion `most` of `total`.
double boundBits(std::int64_t most, std::int64_t total, double (&minusLog)(double)) {
  return minusLog(upperBound(most, total));
}
double boundBits(std::int64_t most, std::int64_t total, MinusLogMemo& logs) { return logs.ofBound(most, total); }

// The most probable of the six paths of 128 bits, as bits per bit.
template <typename MinusLog>
double markovBits(double p0, double p1, double p00, double p01, double p10, double p11, MinusLog& minusLogOf) {
  const auto minusLog = [&](double p) { return p > 0 ? minusLogOf(p) : INFINITY; };
  const double l0 = minusLog(p0), l1 = minusLog(p1), l00 = minusLog(p00), l01 = minusLog(p01), l10 = minusLog(p10),
               l11 = minusLog(p11);
  const double paths[] = {
      l0 + 127 * l00,       l0 + 64 * l01 + 63 * l10, l0 + l01 + 126 * l11,
      l1 + l10 + 126 * l00, l1 + 64 * l10 + 63 * l01, l1 + 127 * l11,
  };
  return std::min(*std::min_element(std::begin(paths), std::end(paths)) / 128, 1.0);
}

template <typename MinusLog>
MinEntropy minEntropyWith(const CountSums& table, std::int64_t total, const std::optional<ByteJoins>& joins,
                          MinusLog& minusLog) {
  MinEntropy m;
  if (total == 0) return m;
  const std::int64_t mostCommon = table.most;
  const BitSums sums = bitSumsOf(table);
  const std::int64_t lastOnes = sums.ones[0], firstOnes = sums.ones[7];
  std::int64_t ones = 0, oneToOne = 0;
  for (const std::int64_t n : sums.ones) ones += n;
  for (const std::int64_t n : sums.pairs) oneToOne += n;
  // Of the 7 pairs of bits within each byte: from a 1 (bits 7 to 1), to a 1 (bits 6 to 0).
  const std::int64_t fromOne = ones - lastOnes, toOne = ones - firstOnes;
  if (total > 1) m.byteMostCommon = boundBits(mostCommon, total, minusLog);
  const std::int64_t bits = 8 * total;
  m.bitMostCommon = boundBits(std::max(ones, bits - ones), bits, minusLog);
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
  m.bitMarkov = markovBits(over(bits - ones, bits), over(ones, bits), p00, c0 > 0 ? 1 - p00 : 0, p10,
                           c1 > 0 ? 1 - p10 : 0, minusLog);
  return m;
}

}  // namespace

MinusLogMemo::Entry& MinusLogMemo::entryOf(std::uint64_t key) {
  return entries_[(key * 0x9E3779B97F4A7C15) >> (64 - kEntryBits)];
}

double MinusLogMemo::operator()(double p) {
  const auto key = std::bit_cast<std::uint64_t>(p);
  Entry& entry = entryOf(key);
  if (entry.key != key) entry = {key, minusBinaryLog(p)};
  return entry.bits;
}

double MinusLogMemo::ofBound(std::int64_t most, std::int64_t total) {
  constexpr std::int64_t kCountLimit = std::int64_t{1} << 31;
  if (total >= kCountLimit) return minusBinaryLog(upperBound(most, total));
  const std::uint64_t key =
      std::uint64_t{1} << 63 | static_cast<std::uint64_t>(most) << 31 | static_cast<std::uint64_t>(total);
  Entry& entry = entryOf(key);
  if (entry.key != key) entry = {key, minusBinaryLog(upperBound(most, total))};
  return entry.bits;
}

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

MinEntropy minEntropyOf(const std::int64_t counts[256], std::int64_t total, const std::optional<ByteJoins>& joins) {
  return minEntropyWith(countSumsOf(counts), total, joins, minusBinaryLog);
}

MinEntropy minEntropyOf(const CountSums& sums, std::int64_t total, const std::optional<ByteJoins>& joins,
                        MinusLogMemo& logs) {
  return minEntropyWith(sums, total, joins, logs);
}

std::optional<double> byteMostCommonBits(std::int64_t mostCommon, std::int64_t total, MinusLogMemo& logs) {
  if (total < 2) return std::nullopt;
  return logs.ofBound(mostCommon, total);
}

}  // namespace count
