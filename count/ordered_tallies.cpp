// The in-order tallies of one stretch, their hot loops on the chosen path.
#include "count/ordered_tallies.h"

#include <cstring>

#include "count/paths.h"

namespace count {

std::uint64_t neighbourProducts(const unsigned char* bytes, std::size_t length) {
  return chosenPath().neighbourProducts(bytes, length);
}

void monteCarloGroups(const unsigned char* bytes, std::size_t groups, MonteCarloSums& sums) {
  sums.groups += static_cast<std::int64_t>(groups);
  sums.hits += chosenPath().monteCarloHits(bytes, groups);
}

// A stretch of other data is told from the first bytes that differ.
bool isOneValue(const unsigned char* bytes, std::size_t length) {
  return length < 2 || std::memcmp(bytes, bytes + 1, length - 1) == 0;
}

void tallyGroups(unsigned char group[kGroupBytes], std::size_t& groupLength, MonteCarloSums& sums,
                 const unsigned char* bytes, std::size_t length, bool oneValue) {
  std::size_t i = 0;
  if (groupLength > 0) {
    while (groupLength < kGroupBytes && i < length) group[groupLength++] = bytes[i++];
    if (groupLength < kGroupBytes) return;
    monteCarloGroups(group, 1, sums);
    groupLength = 0;
  }
  const std::size_t whole = (length - i) / kGroupBytes;
  if (oneValue && whole > 0) {
    MonteCarloSums one;
    monteCarloGroups(bytes + i, 1, one);
    sums.groups += static_cast<std::int64_t>(whole);
    sums.hits += one.hits * static_cast<std::int64_t>(whole);
  } else {
    monteCarloGroups(bytes + i, whole, sums);
  }
  i += whole * kGroupBytes;
  while (i < length) group[groupLength++] = bytes[i++];
}

}  // namespace count
