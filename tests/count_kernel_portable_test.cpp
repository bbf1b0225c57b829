// The vector packing paths built on SIMDe's portable intrinsics, so that
// their logic is tested on CPUs without AVX2 or AVX-512 as well.
#define SIMDE_ENABLE_NATIVE_ALIASES
#include <gtest/gtest.h>
#include <simde/x86/avx2.h>
#include <simde/x86/avx512.h>

#include "tests/simde_reference.h"
// These two after the intrinsics they name.
#include "count/pack_others_avx2.h"
#include "count/pack_others_avx512.h"
#include "tests/count_kernel_checks.h"

namespace {

std::size_t portableAvx2(const unsigned char* bytes, std::size_t length, unsigned char value, unsigned char* out) {
  return count::packOthersAvx2Loop(bytes, length, value, out);
}

std::size_t portableAvx512(const unsigned char* bytes, std::size_t length, unsigned char value, unsigned char* out) {
  return count::packOthersAvx512Loop(bytes, length, value, out);
}

TEST(PortableCountPaths, ReferenceCompressKeepsTheMarkedBytesInOrder) {
  unsigned char bytes[64];
  for (int i = 0; i < 64; ++i) bytes[i] = static_cast<unsigned char>(100 + i);
  unsigned char packed[64];
  simde_mm512_storeu_si512(packed, _mm512_maskz_compress_epi8(0x8000000000000005, simde_mm512_loadu_si512(bytes)));
  const unsigned char expected[64] = {100, 102, 163};
  EXPECT_TRUE(std::equal(packed, packed + 64, expected));
}

TEST(PortableCountPaths, Avx2PacksTheOtherBytes) { count_kernel_checks::expectPacksTheOtherBytes(portableAvx2); }

TEST(PortableCountPaths, Avx2CountsAsThePlainLoop) { count_kernel_checks::expectCountsOfThePlainLoop(portableAvx2); }

TEST(PortableCountPaths, Avx512PacksTheOtherBytes) { count_kernel_checks::expectPacksTheOtherBytes(portableAvx512); }

TEST(PortableCountPaths, Avx512CountsAsThePlainLoop) {
  count_kernel_checks::expectCountsOfThePlainLoop(portableAvx512);
}

}  // namespace
