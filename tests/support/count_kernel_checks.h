// Checks that every packing path of the count kernel must pass, shared by
// the tests of the native paths and of their portable builds.
#pragma once

#include <cstddef>
#include <vector>

#include "count/paths.h"

namespace count_kernel_checks {

enum class Kind { random, randomRuns, text, skewed, zeros, quarter, zeroHead };
inline constexpr Kind kKinds[] = {Kind::random, Kind::randomRuns, Kind::text,    Kind::skewed,
                                  Kind::zeros,  Kind::quarter,    Kind::zeroHead};
const char* nameOf(Kind kind);

// `length` bytes of a kind: random bytes, the first 128 of every 16384 all
// different, so that a block that starts among them looks random; the same
// with runs of one value, 2 to 40 long, past those 128; English text;
// 95 % spaces and 5 % random bytes; zeros; random bytes with every fourth
// one an 'x'; 512 zeros and then random bytes, whose few zeros leave
// almost all to pack.
std::vector<unsigned char> bytesOf(Kind kind, std::size_t length);

// The path keeps exactly the bytes that differ from the value, in order:
// around runs of the value that start and end at every offset of a 64-byte
// step, and in whole blocks of each kind.
void expectPacksTheOtherBytes(count::PackOthers packOthers);

// Counting with the path gives the plain loop's counts for blocks of each
// kind, of the lengths around 64 and the block size, at several alignments;
// every remainder of a 32-byte step comes at both; each on fresh tables
// and on tables that have counted long enough for pairs to pay. The random
// kinds are checked to be judged random, so that they take the byte tables.
void expectCountsOfThePlainLoop(const count::CountPath& path);

// Each of the byte loop's loops counts as many whole steps of `step` bytes
// as there are, and exactly those bytes, at every length up to 200 and at
// several alignments: into the tables it says it fills, and the loop with
// pairs partly into the pair table.
void expectCountsWholeSteps(const count::ByteLoop& loop, std::size_t step);

// A path of the plain loops with `packOthers` and `byteLoop` instead.
count::CountPath pathWith(count::PackOthers packOthers, const count::ByteLoop& byteLoop);

}  // namespace count_kernel_checks
