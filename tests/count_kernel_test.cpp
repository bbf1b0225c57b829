// The count kernel: its counts, its folds, how it judges a block, and each
// packing path that this CPU runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "count/kernel.h"
#include "count/paths.h"
#include "tests/support/count_kernel_checks.h"

using namespace count;
using count_kernel_checks::bytesOf;
using count_kernel_checks::Kind;

namespace {

std::vector<unsigned char> block(std::size_t length, int kind) {
  std::vector<unsigned char> bytes(length);
  std::mt19937 random(static_cast<unsigned>(length));
  for (std::size_t i = 0; i < length; ++i) {
    switch (kind) {
      case 0: bytes[i] = static_cast<unsigned char>(random()); break;
      case 1: bytes[i] = 0xAB; break;
      default: bytes[i] = static_cast<unsigned char>(i); break;
    }
  }
  return bytes;
}

}  // namespace

TEST(CountKernel, GivesThePlainLoopsCountsForEveryBlockLengthThatMatters) {
  const auto tables = std::make_unique<CountTables>();
  for (const std::size_t length : {0u, 1u, 7u, 8u, 9u, 4095u, 4096u, 4097u, 16383u, 16384u}) {
    for (int kind = 0; kind < 3; ++kind) {
      const auto bytes = block(length, kind);
      std::int64_t fast[256] = {};
      std::int64_t plain[256] = {};
      fast[3] = plain[3] = 1000;  // taking adds to what is there
      addByteCounts(*tables, bytes.data(), bytes.size());
      addByteCounts(*tables, bytes.data() + bytes.size() / 3, bytes.size() / 3);  // a second run, odd lengths too
      takeByteCounts(*tables, fast);
      addByteCountsPlain(bytes.data(), bytes.size(), plain);
      addByteCountsPlain(bytes.data() + bytes.size() / 3, bytes.size() / 3, plain);
      EXPECT_TRUE(std::equal(fast, fast + 256, plain)) << "length " << length << " kind " << kind;
      std::int64_t again[256] = {};
      takeByteCounts(*tables, again);  // taking starts afresh
      EXPECT_EQ(std::count(again, again + 256, 0), 256);
    }
  }
}

// The pair table is cleared when pairs go into it, not when the tables are
// made or folded: what it held before counts for nothing.
TEST(CountKernel, APairTableOutOfUseCountsForNothing) {
  const auto tables = std::make_unique<CountTables>();
  std::fill(std::begin(tables->pairCounts), std::end(tables->pairCounts), 12345u);  // as memory never cleared may be
  const auto text = bytesOf(Kind::text, 3 * 16384 + 5);
  std::int64_t expected[256] = {};
  addByteCountsPlain(text.data(), text.size(), expected);
  for (int round = 1; round <= 2; ++round) {  // the second after a fold left the first round's pairs behind
    std::int64_t counted[256] = {};
    addByteCounts(*tables, text.data(), text.size());
    takeByteCounts(*tables, counted);
    EXPECT_TRUE(std::equal(counted, counted + 256, expected)) << "round " << round;
  }
}

// A small input touches only the tables that pay for their fold: text too
// short for pairs is counted byte by byte, a few bytes with one array, and
// random bytes take pairs only once a long input has paid for them.
TEST(CountKernel, ASmallInputTouchesOnlyTheTablesItPaysFor) {
  struct Case {
    const char* what;
    Kind kind;
    std::size_t length;
    bool pairs;
    bool byteTables;
  };
  const bool randomPairs = chosenPath().byteLoop.withPairs != nullptr;
  const Case cases[] = {
      {"255 bytes", Kind::text, 255, false, false},
      {"256 bytes", Kind::text, 256, false, true},
      {"text under 96 KiB", Kind::text, 96 * 1024 - 1, false, true},
      {"96 KiB of text", Kind::text, 96 * 1024, true, false},
      {"random bytes short of paying for pairs", Kind::random, kMixedPairsPayBytes - 1, false, true},
      {"random bytes that pay for them", Kind::random, kMixedPairsPayBytes, randomPairs, true},
  };
  for (const Case& c : cases) {
    const auto tables = std::make_unique<CountTables>();
    const auto text = bytesOf(c.kind, c.length);
    addByteCounts(*tables, text.data(), text.size());
    EXPECT_EQ(tables->pairsUsed, c.pairs) << c.what;
    EXPECT_EQ(tables->byteTablesUsed > 0, c.byteTables) << c.what;
    std::int64_t counted[256] = {};
    std::int64_t expected[256] = {};
    takeByteCounts(*tables, counted);
    addByteCountsPlain(text.data(), text.size(), expected);
    EXPECT_TRUE(std::equal(counted, counted + 256, expected)) << c.what;
  }
}

TEST(CountKernel, FoldsBeforeACounterCouldOverflow) {
  constexpr std::uint32_t kTop = 0xFFFFFFFF;
  for (const Kind kind : {Kind::random, Kind::text, Kind::skewed}) {  // each way of counting a block
    const auto tables = std::make_unique<CountTables>();
    std::fill(std::begin(tables->pairCounts), std::end(tables->pairCounts), kTop);
    tables->pairsUsed = true;
    for (auto& table : tables->byteCounts) std::fill(std::begin(table), std::end(table), kTop);
    tables->byteTablesUsed = kByteTableCount;
    tables->bytesSinceFold = kFoldAfterBytes - 100;  // one block more and the tables could overflow
    const auto bytes = bytesOf(kind, 16384);
    std::int64_t counted[256] = {};
    addByteCounts(*tables, bytes.data(), bytes.size());
    takeByteCounts(*tables, counted);
    std::int64_t expected[256] = {};
    addByteCountsPlain(bytes.data(), bytes.size(), expected);
    // Each value is the first byte of 256 pairs and the second of 256, and has 8 byte counters.
    for (std::int64_t& count : expected) count += (256 + 256 + 8) * std::int64_t{kTop};
    EXPECT_TRUE(std::equal(counted, counted + 256, expected)) << count_kernel_checks::nameOf(kind);
  }
}

TEST(CountKernel, RunsTheFirstPathThisCpuHas) {
  const auto paths = countPaths();
  const auto first = std::ranges::find_if(paths, [](const CountPath& p) { return p.runsHere; });
  ASSERT_NE(first, paths.end());
  EXPECT_STREQ(countKernelName(), first->name);
  EXPECT_TRUE(paths.back().runsHere) << "the last path must run anywhere";
  EXPECT_STREQ(paths.back().name, "scalar");
}

#if defined(__aarch64__)
// NEON needs no run-time check there: a build that left the path out would count plainly.
TEST(CountKernel, AnAarch64BuildCountsWithNeon) { EXPECT_STREQ(countKernelName(), "neon"); }
#endif

TEST(CountKernel, JudgesABlockByItsStart) {
  struct Case {
    const char* what;
    std::vector<unsigned char> block;
    int dominant;
    bool fewValues;
  };
  // Random bytes with `value` at every step-th offset below `until` and nowhere else.
  auto withEvery = [](std::size_t step, std::size_t length, unsigned char value, std::size_t until) {
    auto bytes = bytesOf(Kind::random, length);
    for (unsigned char& byte : bytes) byte = byte == value ? static_cast<unsigned char>(value + 1) : byte;
    for (std::size_t i = 0; i < until; i += step) bytes[i] = value;
    return bytes;
  };
  auto lateRun = std::vector<unsigned char>(512, 'y');
  lateRun[0] = 'a';  // the first candidate is a loner, the second one fills the block
  const Case cases[] = {
      {"63 zeros, too short to judge", std::vector<unsigned char>(63, 0), -1, false},
      {"64 zeros", std::vector<unsigned char>(64, 0), 0, true},
      {"random bytes", bytesOf(Kind::random, 16384), -1, false},
      {"text", bytesOf(Kind::text, 16384), -1, true},
      {"95 % spaces", bytesOf(Kind::skewed, 16384), ' ', true},
      {"a quarter of the first 512", withEvery(4, 16384, 'x', 512), 'x', true},
      {"one short of a quarter", withEvery(4, 16384, 'x', 508), -1, true},
      {"a quarter of a 100-byte block", withEvery(4, 100, 'x', 100), 'x', true},
      {"one short of a quarter of it", withEvery(4, 100, 'x', 96), -1, true},
      {"4 of the first 64", withEvery(16, 16384, 'x', 64), -1, true},
      {"3 of the first 64", withEvery(16, 16384, 'x', 48), -1, false},
      {"a loner first", lateRun, 'y', true},
  };
  for (const Case& c : cases) {
    const BlockGuess guess = guessBlock(c.block.data(), c.block.size());
    EXPECT_EQ(guess.dominant, c.dominant) << c.what;
    EXPECT_EQ(guess.fewValues, c.fewValues) << c.what;
  }
}

class CountPathTest : public testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    if (!path().runsHere) GTEST_SKIP() << "this CPU lacks what the " << path().name << " path needs";
  }
  const CountPath& path() const { return countPaths()[static_cast<std::size_t>(GetParam())]; }
};

TEST_P(CountPathTest, PacksTheOtherBytes) {
  if (path().packOthers == nullptr) GTEST_SKIP() << "the " << path().name << " path packs nothing";
  count_kernel_checks::expectPacksTheOtherBytes(path().packOthers);
}

TEST_P(CountPathTest, CountsAsThePlainLoop) { count_kernel_checks::expectCountsOfThePlainLoop(path()); }

INSTANTIATE_TEST_SUITE_P(Native, CountPathTest, testing::Range(0, static_cast<int>(countPaths().size())),
                         [](const testing::TestParamInfo<int>& info) {
                           return countPaths()[static_cast<std::size_t>(info.param)].name;
                         });

// Each way of counting random bytes this CPU runs, the one it is not given
// too, with no packing and with the packing it runs.
TEST(CountKernel, EveryByteTableLoopCountsAsThePlainLoop) {
  struct Loop {
    const char* name;
    ByteLoop byteLoop;
    std::size_t step;
    bool runsHere;
  };
  const Loop loops[] = {
    {"eight tables", {countBytesEightTables, 8, nullptr}, 16, true},
#if TALLOX_COUNT_PATH_AVX2
    {"four tables, AVX2", {countBytesFourTablesAvx2, 4, nullptr}, 32, __builtin_cpu_supports("avx2") != 0},
    {"four tables and three words in four by pairs, AVX2",
     {countBytesFourTablesAvx2, 4, countBytesThreeInFourByPairsAvx2},
     32,
     __builtin_cpu_supports("avx2") != 0},
    {"four tables and five words in eight by pairs, AVX2",
     {countBytesFourTablesAvx2, 4, countBytesFiveInEightByPairsAvx2},
     32,
     __builtin_cpu_supports("avx2") != 0},
#endif
  };
  for (const Loop& loop : loops) {
    if (!loop.runsHere) continue;
    SCOPED_TRACE(loop.name);
    count_kernel_checks::expectCountsWholeSteps(loop.byteLoop, loop.step);
    count_kernel_checks::expectCountsOfThePlainLoop(count_kernel_checks::pathWith(nullptr, loop.byteLoop));
    count_kernel_checks::expectCountsOfThePlainLoop(
        count_kernel_checks::pathWith(chosenPath().packOthers, loop.byteLoop));
  }
}
