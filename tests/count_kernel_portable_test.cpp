// The x86 vector packing paths built on SIMDe's portable intrinsics, so
// that their logic is tested on CPUs without AVX2 or AVX-512 as well: each
// path's own file, compiled here on the stand-ins under a name of its own.
#define SIMDE_ENABLE_NATIVE_ALIASES
#include <gtest/gtest.h>
#include <simde/x86/avx2.h>
#include <simde/x86/avx512.h>

#include <vector>

#include "tests/support/simde_reference.h"
#define packOthersAvx2 portableAvx2
#define packOthersAvx512 portableAvx512
#define neighbourProductsAvx2 portableNeighbourProductsAvx2
#define monteCarloHitsAvx2 portableMonteCarloHitsAvx2
#define countBytesFourTablesAvx2 portableFourTablesAvx2
#define countBytesThreeInFourByPairsAvx2 portableThreeInFourByPairsAvx2
#define countBytesFiveInEightByPairsAvx2 portableFiveInEightByPairsAvx2
#include "count/byte_tables_avx2.cpp"
#include "count/pack_avx2.cpp"
#include "count/pack_avx512.cpp"
#include "count/tally_avx2.cpp"
#undef packOthersAvx2
#undef packOthersAvx512
#undef neighbourProductsAvx2
#undef monteCarloHitsAvx2
#undef countBytesFourTablesAvx2
#undef countBytesThreeInFourByPairsAvx2
#undef countBytesFiveInEightByPairsAvx2
#include "count/paths.h"
#include "tests/support/count_kernel_checks.h"

namespace {

using count::portableAvx2;
using count::portableAvx512;

TEST(PortableCountPaths, ReferenceCompressKeepsTheMarkedBytesInOrder) {
  unsigned char bytes[64];
  for (int i = 0; i < 64; ++i) bytes[i] = static_cast<unsigned char>(100 + i);
  unsigned char packed[64];
  simde_mm512_storeu_si512(packed, _mm512_maskz_compress_epi8(0x8000000000000005, simde_mm512_loadu_si512(bytes)));
  const unsigned char expected[64] = {100, 102, 163};
  EXPECT_TRUE(std::equal(packed, packed + 64, expected));
}

TEST(PortableCountPaths, Avx2PacksTheOtherBytes) { count_kernel_checks::expectPacksTheOtherBytes(portableAvx2); }

TEST(PortableCountPaths, Avx2CountsAsThePlainLoop) {
  count_kernel_checks::expectCountsOfThePlainLoop(
      count_kernel_checks::pathWith(portableAvx2, {count::countBytesEightTables, 8, nullptr}));
}

// The four-table loop alone, and beside each loop that takes part of the bytes as pairs.
TEST(PortableCountPaths, Avx2ByteTableLoopsCountAsThePlainLoop) {
  for (const count::ByteLoop& loop :
       {count::ByteLoop{count::portableFourTablesAvx2, 4, nullptr},
        count::ByteLoop{count::portableFourTablesAvx2, 4, count::portableThreeInFourByPairsAvx2},
        count::ByteLoop{count::portableFourTablesAvx2, 4, count::portableFiveInEightByPairsAvx2}}) {
    count_kernel_checks::expectCountsWholeSteps(loop, 32);
    count_kernel_checks::expectCountsOfThePlainLoop(count_kernel_checks::pathWith(portableAvx2, loop));
  }
}

TEST(PortableCountPaths, Avx512PacksTheOtherBytes) { count_kernel_checks::expectPacksTheOtherBytes(portableAvx512); }

// The AVX2 tally loops against the plain ones, at every length around
// their steps, on bytes that make every product and hit differ.
TEST(PortableCountPaths, Avx2TalliesAsThePlainLoops) {
  std::vector<unsigned char> bytes(4096 + 77);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i * 151 + (i >> 7) * 13);
  for (std::size_t length = 0; length < 200; ++length) {
    EXPECT_EQ(count::portableNeighbourProductsAvx2(bytes.data() + 3, length),
              count::neighbourProductsScalar(bytes.data() + 3, length))
        << length;
    EXPECT_EQ(count::portableMonteCarloHitsAvx2(bytes.data() + 5, length),
              count::monteCarloHitsScalar(bytes.data() + 5, length))
        << length;
  }
  EXPECT_EQ(count::portableNeighbourProductsAvx2(bytes.data(), bytes.size()),
            count::neighbourProductsScalar(bytes.data(), bytes.size()));
  EXPECT_EQ(count::portableMonteCarloHitsAvx2(bytes.data(), bytes.size() / 6),
            count::monteCarloHitsScalar(bytes.data(), bytes.size() / 6));
}

TEST(PortableCountPaths, Avx512CountsAsThePlainLoop) {
  count_kernel_checks::expectCountsOfThePlainLoop(count_kernel_checks::pathWith(
      portableAvx512, {count::portableFourTablesAvx2, 4, count::portableThreeInFourByPairsAvx2}));
}

}  // namespace
