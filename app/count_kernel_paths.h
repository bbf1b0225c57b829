// The count kernel's packing paths, one per instruction set, and the
// kernel with a chosen path, for the tests and the benchmark to run each.
#pragma once

#include <cstddef>

#include "app/count_kernel.h"

namespace app {

// Copies the bytes of bytes[0, length) that differ from `value` to the
// front of `out`, in their order, and returns how many there are. length
// is a multiple of 64; a path may write up to 64 bytes past what it returns.
using PackOthers = std::size_t (*)(const unsigned char* bytes, std::size_t length, unsigned char value,
                                   unsigned char* out);

std::size_t packOthersScalar(const unsigned char* bytes, std::size_t length, unsigned char value, unsigned char* out);

// Needs AVX2.
std::size_t packOthersAvx2(const unsigned char* bytes, std::size_t length, unsigned char value, unsigned char* out);

// Needs AVX-512 F, BW and VBMI2.
std::size_t packOthersAvx512(const unsigned char* bytes, std::size_t length, unsigned char value, unsigned char* out);

struct CountPath {
  const char* name;
  PackOthers packOthers;
  bool runsHere;  // this CPU has the instructions
};

constexpr int kCountPathCount = 3;

// Every path of the build, the fastest first.
const CountPath* countPaths();

// What the start of a block tells about how to count it. Only the values at
// offsets 0, 8, ..., 56 are candidates, and of them the one that occurs
// most often within the first 64 bytes.
struct BlockGuess {
  int dominant;    // the candidate, when it fills a quarter of the first 512 bytes; else -1
  bool fewValues;  // the candidate fills at least 4 of the first 64 bytes
};

// Judges nothing (-1, false) in a block under 64 bytes.
BlockGuess guessBlock(const unsigned char* block, std::size_t length);

// addByteCounts, with blocks that have a dominant byte packed by `packOthers`.
void addByteCountsWith(PackOthers packOthers, CountTables& tables, const unsigned char* bytes, std::size_t length);

}  // namespace app
