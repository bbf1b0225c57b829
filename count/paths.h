// The count kernel's paths: for each instruction set the build targets,
// its packing loop and its in-order tally and join loops, each set in files of its
// own, and the table of the paths this build has, of which the first this
// CPU runs is chosen once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "count/tables.h"

namespace count {

// Copies the bytes of bytes[0, length) that differ from `value` to the
// front of `out`, in their order, and returns how many there are. length
// is a multiple of 64; a path may write up to 64 bytes past what it returns.
using PackOthers = std::size_t (*)(const unsigned char* bytes, std::size_t length, unsigned char value,
                                   unsigned char* out);
// Counts the bytes of bytes[0, length) into the byte tables, a whole
// number of the loop's steps (16 or 32 bytes), and returns how many it
// counted; the caller counts the rest.
using CountBytes = std::size_t (*)(ByteTables& tables, const unsigned char* bytes, std::size_t length);
// The same, with some of each step's words counted by their 16-bit pairs
// into `pairs` (65536 counters, as CountTables' pair table) instead.
using CountBytesAndPairs = std::size_t (*)(ByteTables& tables, std::uint32_t* pairs, const unsigned char* bytes,
                                           std::size_t length);
// The sum of bytes[i] * bytes[i + 1] for i + 1 < length.
using NeighbourProducts = std::uint64_t (*)(const unsigned char* bytes, std::size_t length);
// Of `groups` 6-byte groups from `bytes`, how many are hits: x^2 + y^2 <=
// (2^24 - 1)^2, x the first three bytes and y the last three, big-endian.
using MonteCarloHits = std::int64_t (*)(const unsigned char* bytes, std::size_t groups);
// Of the neighbouring pairs of bytes[0, length), how many have the first's
// last bit and the second's first bit both 1.
using JoinedOnes = std::int64_t (*)(const unsigned char* bytes, std::size_t length);

// Built only for x86-64 targets; needs AVX2.
std::size_t packOthersAvx2(const unsigned char* bytes, std::size_t length, unsigned char value, unsigned char* out);
// Built only for x86-64 targets; needs AVX-512 F, BW and VBMI2.
std::size_t packOthersAvx512(const unsigned char* bytes, std::size_t length, unsigned char value, unsigned char* out);
// Built only for AArch64 targets, whose processors all have NEON.
std::size_t packOthersNeon(const unsigned char* bytes, std::size_t length, unsigned char value, unsigned char* out);

// Eight tables, 64-bit loads; runs anywhere.
std::size_t countBytesEightTables(ByteTables& tables, const unsigned char* bytes, std::size_t length);
// Four tables, 256-bit loads. Built only for x86-64 targets; needs AVX2.
std::size_t countBytesFourTablesAvx2(ByteTables& tables, const unsigned char* bytes, std::size_t length);
// The same loop with three of every four words counted by pairs, or five
// of every eight. Built only for x86-64 targets; need AVX2.
std::size_t countBytesThreeInFourByPairsAvx2(ByteTables& tables, std::uint32_t* pairs, const unsigned char* bytes,
                                             std::size_t length);
std::size_t countBytesFiveInEightByPairsAvx2(ByteTables& tables, std::uint32_t* pairs, const unsigned char* bytes,
                                             std::size_t length);

// How a path counts random bytes: its byte-table loop, how many of the
// tables that fills, and, where this processor runs it faster on a long
// input, the loop that takes part of them as pairs.
struct ByteLoop {
  CountBytes countBytes;
  int tables;                    // 4 or 8
  CountBytesAndPairs withPairs;  // null where bytes alone count fastest
};

std::uint64_t neighbourProductsScalar(const unsigned char* bytes, std::size_t length);
std::int64_t monteCarloHitsScalar(const unsigned char* bytes, std::size_t groups);
std::int64_t joinedOnesScalar(const unsigned char* bytes, std::size_t length);
// Built only for x86-64 targets; need AVX2.
std::uint64_t neighbourProductsAvx2(const unsigned char* bytes, std::size_t length);
std::int64_t monteCarloHitsAvx2(const unsigned char* bytes, std::size_t groups);
std::int64_t joinedOnesAvx2(const unsigned char* bytes, std::size_t length);

struct CountPath {
  const char* name;
  PackOthers packOthers;  // null on the plain path, which counts a dominated block in place
  ByteLoop byteLoop;      // random data and packed bytes: the loop this processor runs fastest
  NeighbourProducts neighbourProducts;
  MonteCarloHits monteCarloHits;
  JoinedOnes joinedOnes;
  bool runsHere;  // this CPU has the instructions
};

// Every path of the build, the fastest first; the last, the plain one,
// runs anywhere. A build has the x86 paths where TALLOX_COUNT_PATH_AVX2
// and TALLOX_COUNT_PATH_AVX512 say so, the NEON one where
// TALLOX_COUNT_PATH_NEON does.
std::span<const CountPath> countPaths();

// The first of them this CPU runs, chosen on first use.
const CountPath& chosenPath();

}  // namespace count
