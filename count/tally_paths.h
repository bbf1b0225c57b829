// The hot loops of the in-order tallies (count/run_tallies.h), one per
// instruction set the build targets, and the one this CPU runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace count {

// The sum of bytes[i] * bytes[i + 1] for i + 1 < length.
using NeighbourProducts = std::uint64_t (*)(const unsigned char* bytes, std::size_t length);
// Of `groups` 6-byte groups from `bytes`, how many are hits: x^2 + y^2 <=
// (2^24 - 1)^2, x the first three bytes and y the last three, big-endian.
using MonteCarloHits = std::int64_t (*)(const unsigned char* bytes, std::size_t groups);

std::uint64_t neighbourProductsScalar(const unsigned char* bytes, std::size_t length);
std::int64_t monteCarloHitsScalar(const unsigned char* bytes, std::size_t groups);
// Built only for x86-64 targets; need AVX2.
std::uint64_t neighbourProductsAvx2(const unsigned char* bytes, std::size_t length);
std::int64_t monteCarloHitsAvx2(const unsigned char* bytes, std::size_t groups);

struct TallyPath {
  const char* name;
  NeighbourProducts neighbourProducts;
  MonteCarloHits monteCarloHits;
  bool runsHere;
};

// Every path of the build, the fastest first; the last runs anywhere.
std::span<const TallyPath> tallyPaths();
// The first of them this CPU runs.
const TallyPath& chosenTallyPath();

}  // namespace count
