// The count kernel's packing paths, one per instruction set the build
// targets, each in a file of its own, and the table of those this build
// has, which ends with the plain path that packs nothing.
#pragma once

#include <cstddef>
#include <span>

namespace count {

// Copies the bytes of bytes[0, length) that differ from `value` to the
// front of `out`, in their order, and returns how many there are. length
// is a multiple of 64; a path may write up to 64 bytes past what it returns.
using PackOthers = std::size_t (*)(const unsigned char* bytes, std::size_t length, unsigned char value,
                                   unsigned char* out);

// Built only for x86-64 targets; needs AVX2.
std::size_t packOthersAvx2(const unsigned char* bytes, std::size_t length, unsigned char value, unsigned char* out);

// Built only for x86-64 targets; needs AVX-512 F, BW and VBMI2.
std::size_t packOthersAvx512(const unsigned char* bytes, std::size_t length, unsigned char value, unsigned char* out);

// Built only for AArch64 targets, whose processors all have NEON.
std::size_t packOthersNeon(const unsigned char* bytes, std::size_t length, unsigned char value, unsigned char* out);

struct CountPath {
  const char* name;
  PackOthers packOthers;  // null on the plain path, which counts a dominated block in place
  bool runsHere;          // this CPU has the instructions
};

// Every path of the build, the fastest first; the last, the plain one,
// runs anywhere. A build has the x86 paths where TALLOX_COUNT_PATH_AVX2
// and TALLOX_COUNT_PATH_AVX512 say so, the NEON one where
// TALLOX_COUNT_PATH_NEON does.
std::span<const CountPath> countPaths();

}  // namespace count
