// The figures that need the bytes in order, as one stretch of them adds
// to them: the products of neighbouring bytes for the serial correlation
// (and the bits where they meet, for the Markov estimate)
// and the 6-byte groups of the Monte Carlo estimate, on the path this CPU
// runs (count/paths.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "count/min_entropy.h"

namespace count {

__extension__ typedef unsigned __int128 WideSum;  // room for sums over any input

// The sum of x[i] * x[i + 1] over the bytes in order, the last byte paired
// with the first; and the bits where the bytes meet, for the Markov
// estimate (the last byte paired with none).
struct SerialSums {
  std::int64_t bytes = 0;
  WideSum products = 0;
  ByteJoins joins;
};

// Groups of 6 bytes from the start, the first three a big-endian x and the
// last three a y; a hit when x^2 + y^2 <= (2^24 - 1)^2. A shorter last
// group is left out.
struct MonteCarloSums {
  std::int64_t groups = 0;
  std::int64_t hits = 0;
};

constexpr std::size_t kGroupBytes = 6;

// The sum of bytes[i] * bytes[i + 1], and the hits of whole 6-byte groups.
std::uint64_t neighbourProducts(const unsigned char* bytes, std::size_t length);
void monteCarloGroups(const unsigned char* bytes, std::size_t groups, MonteCarloSums& sums);

// Whether all `length` bytes are one value, as in the long stretches of
// zeros of disk images: then its products and its groups are all alike.
bool isOneValue(const unsigned char* bytes, std::size_t length);

// Whole groups to `sums`, after the one `group` holds `groupLength` bytes
// of; what is left of the last group to `group`. `oneValue`: the bytes are
// all one value (isOneValue), so one group stands for all.
void tallyGroups(unsigned char group[kGroupBytes], std::size_t& groupLength, MonteCarloSums& sums,
                 const unsigned char* bytes, std::size_t length, bool oneValue = false);

}  // namespace count
