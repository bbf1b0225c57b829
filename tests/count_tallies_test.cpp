// The in-order tallies against sums taken directly over the whole input:
// the same, however the input is cut into stretches, on the engine's
// threads and in any run order the threads finish in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "count/figures.h"
#include "count/paths.h"
#include "count/run_tallies.h"
#include "tests/support/memory_reader.h"

namespace {

using count::BlockFigures;
using count::RunTallies;
using count::TallyRequest;

struct Direct {
  count::WideSum products = 0;
  count::ByteJoins joins;
  count::MonteCarloSums monteCarlo;
  std::vector<BlockFigures> blocks;
  std::int64_t counts[256] = {};
};

// The pairs from byte `start` to `end` whose first ends in a 1 bit and
// whose second starts with one.
count::ByteJoins joinsOf(const std::vector<unsigned char>& bytes, std::size_t start, std::size_t end) {
  count::ByteJoins joins{0, 1, bytes[start] >> 7, bytes[end - 1] & 1};
  for (std::size_t i = start; i + 1 < end; ++i) joins.ones += (bytes[i] & 1) == 1 && bytes[i + 1] >= 128 ? 1 : 0;
  return joins;
}

// The figures from their definitions, byte by byte.
Direct directly(const std::vector<unsigned char>& bytes, std::int64_t blockBytes) {
  Direct d;
  const std::size_t n = bytes.size();
  for (std::size_t i = 0; i < n; ++i) d.products += count::WideSum{bytes[i]} * bytes[(i + 1) % n];
  if (n > 0) d.joins = joinsOf(bytes, 0, n);
  for (std::size_t g = 0; g + 6 <= n; g += 6) {
    const double x = bytes[g] * 65536.0 + bytes[g + 1] * 256.0 + bytes[g + 2];
    const double y = bytes[g + 3] * 65536.0 + bytes[g + 4] * 256.0 + bytes[g + 5];
    ++d.monteCarlo.groups;
    d.monteCarlo.hits += x * x + y * y <= 16777215.0 * 16777215.0 ? 1 : 0;
  }
  for (std::size_t start = 0; blockBytes > 0 && start < n; start += static_cast<std::size_t>(blockBytes)) {
    const std::size_t end = std::min(n, start + static_cast<std::size_t>(blockBytes));
    std::int64_t counts[256] = {};
    for (std::size_t i = start; i < end; ++i) ++counts[bytes[i]];
    const auto length = static_cast<std::int64_t>(end - start);
    d.blocks.push_back({static_cast<std::int64_t>(start), length, count::entropyBits(counts, length),
                        count::chiSquare(counts, length),
                        count::minEntropyOf(counts, length, joinsOf(bytes, start, end)), count::mostCommonCount(counts),
                        count::onlyTextBytes(counts), count::classCountsOf(counts)});
  }
  for (const unsigned char byte : bytes) ++d.counts[byte];
  return d;
}

// Random bytes with one value often, and stretches where it fills nine
// tenths (counted as the kernel counts a dominant value), so that equal
// neighbours and hits and misses all occur.
std::vector<unsigned char> fixture(std::size_t size, unsigned seed) {
  std::vector<unsigned char> bytes(size);
  std::mt19937 random(seed);
  for (std::size_t i = 0; i < size; ++i) {
    const bool dominated = i / 20000 % 2 == 1;
    const bool often = dominated ? random() % 10 != 0 : random() % 5 == 0;
    bytes[i] = static_cast<unsigned char>(often ? 0xFF : random());
  }
  return bytes;
}

void expectSame(const RunTallies& tallies, const std::vector<BlockFigures>& blocks, const Direct& d,
                const std::string& what) {
  EXPECT_TRUE(tallies.serial().products == d.products) << what;
  EXPECT_EQ(tallies.serial().joins.ones, d.joins.ones) << what;
  EXPECT_EQ(tallies.serial().joins.sequences, d.joins.sequences) << what;
  EXPECT_EQ(tallies.serial().joins.startingOnes, d.joins.startingOnes) << what;
  EXPECT_EQ(tallies.serial().joins.endingOnes, d.joins.endingOnes) << what;
  EXPECT_EQ(tallies.monteCarlo().groups, d.monteCarlo.groups) << what;
  EXPECT_EQ(tallies.monteCarlo().hits, d.monteCarlo.hits) << what;
  ASSERT_EQ(blocks.size(), d.blocks.size()) << what;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    EXPECT_EQ(blocks[i].offset, d.blocks[i].offset) << what << " block " << i;
    EXPECT_EQ(blocks[i].length, d.blocks[i].length) << what << " block " << i;
    EXPECT_DOUBLE_EQ(blocks[i].entropyBits, d.blocks[i].entropyBits) << what << " block " << i;
    EXPECT_DOUBLE_EQ(blocks[i].chiSquare, d.blocks[i].chiSquare) << what << " block " << i;
    EXPECT_EQ(blocks[i].minEntropy.byteMostCommon, d.blocks[i].minEntropy.byteMostCommon) << what << " block " << i;
    EXPECT_EQ(blocks[i].minEntropy.bitMostCommon, d.blocks[i].minEntropy.bitMostCommon) << what << " block " << i;
    EXPECT_EQ(blocks[i].minEntropy.bitMarkov, d.blocks[i].minEntropy.bitMarkov) << what << " block " << i;
    EXPECT_EQ(blocks[i].mostCommon, d.blocks[i].mostCommon) << what << " block " << i;
    EXPECT_EQ(blocks[i].onlyText, d.blocks[i].onlyText) << what << " block " << i;
    EXPECT_EQ(blocks[i].classes, d.blocks[i].classes) << what << " block " << i;
  }
}

// Hands `bytes` to `tallies` on one thread in stretches of 1 to
// `longestAt(at)` bytes from `at`, each cut into pieces of 1 to
// `longestPiece` bytes and kept in and taken from `slot`, as the engine
// hands a run's pieces and then the run.
template <class LongestAt>
void tallyCutAtRandom(RunTallies& tallies, const std::vector<unsigned char>& bytes, std::mt19937& cuts,
                      LongestAt longestAt, std::size_t longestPiece, std::int64_t slot) {
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t stretch = std::min<std::size_t>(bytes.size() - at, 1 + cuts() % longestAt(at));
    for (std::size_t done = 0; done < stretch;) {
      const std::size_t piece = std::min<std::size_t>(stretch - done, 1 + cuts() % longestPiece);
      tallies.piece(0, static_cast<std::int64_t>(at + done), bytes.data() + at + done, piece);
      done += piece;
    }
    tallies.keep(0, slot);
    tallies.takeRun(slot);
    at += stretch;
  }
}

// Tallies `bytes` on one thread as the engine hands them over: stretches of
// 1 to `longestStretch` bytes, each cut into pieces of 1 to `longestPiece`
// and kept in `slot`, then taken at once; every figure, block and count is
// then checked against the direct sums.
void expectCutTalliesSame(const std::vector<unsigned char>& bytes, std::int64_t blockBytes, std::size_t longestStretch,
                          std::size_t longestPiece, std::int64_t slot, std::mt19937& cuts, const std::string& what) {
  const Direct d = directly(bytes, blockBytes);
  std::vector<BlockFigures> blocks;
  RunTallies tallies({true, true, blockBytes}, 1, [&](const BlockFigures& b) { blocks.push_back(b); });
  tallyCutAtRandom(
      tallies, bytes, cuts, [longestStretch](std::size_t) { return longestStretch; }, longestPiece, slot);
  tallies.finish();
  expectSame(tallies, blocks, d, what);
  std::int64_t counts[256] = {};
  tallies.addBlockCounts(counts);
  EXPECT_TRUE(std::equal(counts, counts + 256, d.counts)) << what;
}

TEST(RunTallies, EqualTheDirectSumsHoweverTheInputIsCut) {
  struct Case {
    std::size_t size;
    std::int64_t blockBytes;
  };
  const Case cases[] = {{0, 256},
                        {1, 256},
                        {5, 7},
                        {6, 6},
                        {7, 1000},
                        {6 * 1000 - 1, 256},
                        {6 * 1000, 999},
                        {6 * 1000 + 1, 4096},
                        {100'003, 1 << 20},
                        {300'000, 3000}};
  std::mt19937 cuts(7);
  for (const Case& c : cases) {
    const std::vector<unsigned char> bytes = fixture(c.size, static_cast<unsigned>(c.size));
    // Stretches of 1 byte up to 70000, each cut into pieces of any size.
    for (int trial = 0; trial < 4; ++trial) {
      expectCutTalliesSame(bytes, c.blockBytes, trial == 0 ? 13 : 70000, 9000, 3, cuts,
                           "size " + std::to_string(c.size) + " trial " + std::to_string(trial));
    }
  }
}

// Text of a few dozen letters (counted by pairs when a piece is long
// enough), with here and there a stretch that has a byte of 128 or more,
// one that a single letter fills, and random bytes: every way of counting
// a block, switching within blocks and pieces.
std::vector<unsigned char> textLike(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  const std::string letters = "etaoinshrdlu cmfwypvbgkqjxz,.\n";
  std::vector<unsigned char> bytes(size);
  for (std::size_t i = 0; i < size; ++i) {
    const std::size_t region = i / 50'000 % 7;
    unsigned char byte = static_cast<unsigned char>(letters[random() % (1 + random() % letters.size())]);
    if (region == 3 && random() % 5000 == 0) byte = static_cast<unsigned char>(0x80 | random());
    if (region == 5) byte = random() % 8 != 0 ? 'e' : byte;
    if (region == 6 && i / 20'000 % 2 == 0) byte = static_cast<unsigned char>(random());
    bytes[i] = byte;
  }
  return bytes;
}

// Random bytes and text, whose blocks each thread counts by pairs.
TEST(RunTallies, EqualTheDirectSumsOnTheEnginesThreads) {
  for (const bool text : {false, true}) {
    const std::vector<unsigned char> bytes =
        text ? textLike(9 * count::kRunBytes + 12345, 3) : fixture(9 * count::kRunBytes + 12345, 3);
    const auto size = static_cast<std::int64_t>(bytes.size());
    const count::PositionalReader read = testing_support::memoryReader(bytes);
    for (const std::int64_t blockBytes :
         {std::int64_t{0}, std::int64_t{1000}, std::int64_t{1} << 18, std::int64_t{1} << 20}) {
      const Direct d = directly(bytes, blockBytes);
      for (const int workers : {0, 1, 7})
        for (const bool atHand : {true, false}) {
          std::vector<BlockFigures> blocks;
          // On 8 threads, room for only 3 runs to wait: the ring wraps often.
          const std::int64_t runs = workers == 7 ? 3 : count::kRunSlots;
          RunTallies tallies(
              {true, true, blockBytes}, workers + 1, [&](const BlockFigures& b) { blocks.push_back(b); }, runs);
          ASSERT_LE(tallies.slots(), runs);
          const auto onRun = [&](const count::FinishedRun& run) { tallies.takeRun(tallies.slotOf(run.offset)); };
          std::int64_t counts[256] = {};
          // Not at hand: every run read whole by the readers in order.
          const count::InputReads reads =
              atHand ? count::InputReads(read)
                     : count::InputReads(read, [](std::int64_t, std::size_t) { return false; }, {});
          ASSERT_EQ(count::countAtOffsets(reads, size, workers, onRun, counts, tallies), 0);
          tallies.finish();
          tallies.addBlockCounts(counts);
          const std::string what = std::string(text ? "text, " : "") + std::to_string(workers) +
                                   " workers, blocks of " + std::to_string(blockBytes) +
                                   (atHand ? "" : ", read in order");
          expectSame(tallies, blocks, d, what);
          EXPECT_TRUE(std::equal(counts, counts + 256, d.counts)) << what;
        }
    }
  }
}

// A block's figures as text, every bit of each kept.
void addRow(const BlockFigures& b, std::string& text) {
  char row[256];
  std::snprintf(row, sizeof row, "%lld %lld %a %a %a %a %a %lld %d\n", static_cast<long long>(b.offset),
                static_cast<long long>(b.length), b.entropyBits, b.chiSquare, b.minEntropy.byteMostCommon.value_or(-1),
                b.minEntropy.bitMostCommon.value_or(-1), b.minEntropy.bitMarkov.value_or(-1),
                static_cast<long long>(b.mostCommon), b.onlyText ? 1 : 0);
  text += row;
}

// Rows made by the threads that count the blocks, each kept in its run's
// slot until the runs before it are written: in file order, each equal to
// the row of the figures worked out directly, also when the ring wraps.
TEST(RunTallies, WriteTheDirectRowsInOrderFromTheEnginesThreads) {
  for (const bool text : {false, true}) {
    const std::vector<unsigned char> bytes =
        text ? textLike(7 * count::kRunBytes + 999, 5) : fixture(7 * count::kRunBytes + 999, 5);
    const auto size = static_cast<std::int64_t>(bytes.size());
    const count::PositionalReader read = testing_support::memoryReader(bytes);
    for (const std::int64_t blockBytes : {std::int64_t{256}, std::int64_t{4096}, std::int64_t{1000}}) {
      std::string expected;
      for (const BlockFigures& b : directly(bytes, blockBytes).blocks) addRow(b, expected);
      for (const int workers : {0, 1, 7}) {
        std::string written;
        const std::int64_t runs = workers == 7 ? 3 : count::kRunSlots;
        RunTallies tallies({false, false, blockBytes}, workers + 1,
                           count::BlockRows{addRow, [&](std::string_view rows) { written += rows; }, 100}, runs);
        const auto onRun = [&](const count::FinishedRun& run) { tallies.takeRun(tallies.slotOf(run.offset)); };
        std::int64_t counts[256] = {};
        ASSERT_EQ(count::countAtOffsets(read, size, workers, onRun, counts, tallies), 0);
        tallies.finish();
        EXPECT_EQ(written, expected) << (text ? "text, " : "") << workers << " workers, blocks of " << blockBytes;
      }
    }
  }
}

// Small blocks leave room in fewer slots than the engine has: the ring
// wraps, runs wait for the slot of the one before them to be taken, and
// the figures stay exact.
TEST(RunTallies, EqualTheDirectSumsWhenTheSlotsWrap) {
  constexpr std::int64_t kBlockBytes = 256;
  RunTallies sizing({true, true, kBlockBytes}, 8, [](const BlockFigures&) {});
  ASSERT_LT(sizing.slots(), count::kRunSlots);
  const std::vector<unsigned char> bytes =
      fixture(static_cast<std::size_t>(sizing.slots() + 3) * count::kRunBytes + 77, 13);
  const auto size = static_cast<std::int64_t>(bytes.size());
  const count::PositionalReader read = testing_support::memoryReader(bytes);
  const Direct d = directly(bytes, kBlockBytes);
  std::vector<BlockFigures> blocks;
  RunTallies tallies({true, true, kBlockBytes}, 8, [&](const BlockFigures& b) { blocks.push_back(b); });
  std::int64_t lastSlot = -1;
  bool wrapped = false;
  const auto onRun = [&](const count::FinishedRun& run) {
    const std::int64_t slot = tallies.slotOf(run.offset);
    wrapped = wrapped || slot < lastSlot;
    lastSlot = slot;
    tallies.takeRun(slot);
  };
  std::int64_t counts[256] = {};
  ASSERT_EQ(count::countAtOffsets(read, size, 7, onRun, counts, tallies), 0);
  tallies.finish();
  tallies.addBlockCounts(counts);
  EXPECT_TRUE(wrapped);
  expectSame(tallies, blocks, d, "blocks of 256 in wrapping slots");
  EXPECT_TRUE(std::equal(counts, counts + 256, d.counts));
}

// Stretches of one value, long and short, from anywhere (mid-group, mid-
// piece, across pieces and runs), between bytes of noise: values whose
// groups are hits (0, 0xB4) and misses (0xB5, 0xFF), and any.
std::vector<unsigned char> oneValueStretches(std::size_t size, unsigned seed) {
  std::vector<unsigned char> bytes;
  std::mt19937 random(seed);
  const unsigned char values[] = {0, 0xB4, 0xB5, 0xFF, static_cast<unsigned char>(random())};
  while (bytes.size() < size) {
    const std::size_t stretch = random() % 4 == 0 ? 1 + random() % 100 : 1 + random() % 60000;
    bytes.insert(bytes.end(), stretch, values[random() % std::size(values)]);
    for (std::size_t noise = random() % 8; noise > 0; --noise) bytes.push_back(static_cast<unsigned char>(random()));
  }
  bytes.resize(size);
  return bytes;
}

TEST(RunTallies, EqualTheDirectSumsOverStretchesOfOneValue) {
  std::mt19937 cuts(9);
  for (const std::size_t size : {std::size_t{5}, std::size_t{40'000}, std::size_t{700'001}}) {
    for (unsigned seed = 0; seed < 6; ++seed) {
      const std::vector<unsigned char> bytes = oneValueStretches(size, seed);
      // Stretches up to a run's size, cut into pieces up to the engine's and
      // past them.
      expectCutTalliesSame(bytes, 4096, count::kRunBytes, 3 * count::kReadBytes / 2, 5, cuts,
                           "size " + std::to_string(size) + " seed " + std::to_string(seed));
    }
  }
}

TEST(RunTallies, EqualTheDirectSumsOverTextInLongPieces) {
  const std::vector<unsigned char> bytes = textLike(3 * count::kRunBytes + 4321, 17);
  std::mt19937 cuts(19);
  for (const std::int64_t blockBytes : {std::int64_t{4096}, std::int64_t{40'000}, std::int64_t{300'000}}) {
    // Stretches up to a run, in pieces from a few bytes to a whole run.
    expectCutTalliesSame(bytes, blockBytes, count::kRunBytes, count::kRunBytes, 1, cuts,
                         "text, blocks of " + std::to_string(blockBytes));
  }
}

// The count of each pair of neighbouring bytes, byte by byte.
count::PairTable directPairs(const std::vector<unsigned char>& bytes) {
  count::PairTable pairs{};
  for (std::size_t i = 0; i + 1 < bytes.size(); ++i) ++pairs[bytes[i] * 256u + bytes[i + 1]];
  return pairs;
}

// The pairs, and the byte counts taken from them.
void expectPairsSame(const RunTallies& tallies, const std::vector<unsigned char>& bytes, const std::string& what) {
  std::int64_t counts[256] = {};
  tallies.addByteCounts(counts);
  std::int64_t directCounts[256] = {};
  for (const unsigned char byte : bytes) ++directCounts[byte];
  EXPECT_TRUE(std::equal(counts, counts + 256, directCounts)) << what;
  count::PairTable pairs{};
  tallies.addPairCounts(pairs);
  const count::PairTable direct = directPairs(bytes);
  const auto differs = std::mismatch(pairs.begin(), pairs.end(), direct.begin());
  EXPECT_TRUE(differs.first == pairs.end()) << what << ": pair " << (differs.first - pairs.begin()) << " counted "
                                            << *differs.first << ", there are " << *differs.second;
}

// Pairs alone and beside the serial sums, whose edges they share, of text
// and of long stretches of one value (added at once): cut into stretches
// and pieces of every size down to one byte, where each pair across a cut
// must be counted once, and on the engine's threads.
TEST(RunTallies, CountEachPairOfNeighboursOnceHoweverTheInputIsCut) {
  std::mt19937 cuts(23);
  for (const bool withSerial : {false, true}) {
    const TallyRequest request{withSerial, false, 0, true};
    for (const std::size_t size :
         {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{70'001}, std::size_t{200'000}}) {
      const std::vector<unsigned char> bytes =
          size < 100'000 ? textLike(size, static_cast<unsigned>(size)) : oneValueStretches(size, 31);
      for (const std::size_t longest : {std::size_t{1}, std::size_t{3}, std::size_t{9000}}) {
        RunTallies tallies(request, 1, [](const BlockFigures&) {});
        tallyCutAtRandom(
            tallies, bytes, cuts, [longest](std::size_t) { return 2 * longest; }, longest, 0);
        tallies.finish();
        expectPairsSame(tallies, bytes,
                        "size " + std::to_string(size) + ", pieces up to " + std::to_string(longest) +
                            (withSerial ? ", with serial" : ""));
      }
    }
  }
  const std::vector<unsigned char> bytes = fixture(9 * count::kRunBytes + 12345, 29);
  const count::PositionalReader read = testing_support::memoryReader(bytes);
  for (const int workers : {0, 1, 7}) {
    RunTallies tallies(
        {false, false, 0, true}, workers + 1, [](const BlockFigures&) {}, workers == 7 ? 3 : 1024);
    const auto onRun = [&](const count::FinishedRun& run) { tallies.takeRun(tallies.slotOf(run.offset)); };
    std::int64_t counts[256] = {};
    ASSERT_EQ(count::countAtOffsets(read, static_cast<std::int64_t>(bytes.size()), workers, onRun, counts, tallies), 0);
    tallies.finish();
    expectPairsSame(tallies, bytes, std::to_string(workers) + " workers");
  }
}

// Blocks large enough to take their counts from the pairs: every block's
// figures, the counts and the pairs, with edges inside pieces and
// stretches, stretches ending inside a block's first part and at an edge,
// cut at random on one thread and read on the engine's threads.
TEST(RunTallies, BlocksFromThePairsEqualTheDirectSums) {
  // The smallest size counted so, one under it (counted byte by byte) and
  // sizes that are and are not a power of two.
  const std::int64_t sizes[] = {std::int64_t{1} << 15, (std::int64_t{1} << 15) - 1, (std::int64_t{1} << 18) + 1,
                                std::int64_t{1} << 20};
  std::mt19937 cuts(41);
  for (const bool text : {false, true}) {
    const std::vector<unsigned char> bytes =
        text ? textLike(5 * count::kRunBytes + 4321, 17) : fixture(5 * count::kRunBytes + 4321, 17);
    for (const std::int64_t blockBytes : sizes) {
      const Direct d = directly(bytes, blockBytes);
      const std::string kind = std::string(text ? "text" : "random") + ", blocks of " + std::to_string(blockBytes);
      for (const std::size_t longestStretch : {std::size_t{3000}, std::size_t{70'000}, std::size_t{600'000}}) {
        std::vector<BlockFigures> blocks;
        RunTallies tallies({true, true, blockBytes, true}, 1, [&](const BlockFigures& b) { blocks.push_back(b); });
        // Stretches of up to 3000 bytes only around the first edges.
        const auto longestAt = [longestStretch](std::size_t at) {
          return at < 600'000 ? longestStretch : std::size_t{600'000};
        };
        tallyCutAtRandom(tallies, bytes, cuts, longestAt, 9000, 1);
        tallies.finish();
        const std::string what = kind + ", stretches up to " + std::to_string(longestStretch);
        expectSame(tallies, blocks, d, what);
        expectPairsSame(tallies, bytes, what);
      }
      const count::PositionalReader read = testing_support::memoryReader(bytes);
      const int all = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
      for (const int threads : {1, 2, 8, all}) {
        std::vector<BlockFigures> blocks;
        RunTallies tallies(
            {true, true, blockBytes, true}, threads, [&](const BlockFigures& b) { blocks.push_back(b); },
            threads == 8 ? 3 : count::kRunSlots);
        const auto onRun = [&](const count::FinishedRun& run) { tallies.takeRun(tallies.slotOf(run.offset)); };
        std::int64_t counts[256] = {};
        ASSERT_EQ(
            count::countAtOffsets(read, static_cast<std::int64_t>(bytes.size()), threads - 1, onRun, counts, tallies),
            0);
        tallies.finish();
        const std::string what = kind + ", " + std::to_string(threads) + " threads";
        expectSame(tallies, blocks, d, what);
        expectPairsSame(tallies, bytes, what);
      }
    }
  }
}

// Every path this CPU runs against the plain loops, at every length
// around the vector steps and on the extremes of the circle.
TEST(TallyPaths, EqualThePlainLoops) {
  std::vector<unsigned char> bytes = fixture(6 * 200 + 40, 11);
  const unsigned char edges[][6] = {{0xFF, 0xFF, 0xFF, 0, 0, 0},
                                    {0xFF, 0xFF, 0xFF, 0, 0, 1},
                                    {0xB5, 0x04, 0xF3, 0xB5, 0x04, 0xF3},
                                    {0xB5, 0x04, 0xF4, 0xB5, 0x04, 0xF4},
                                    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
  for (std::size_t e = 0; e < std::size(edges); ++e) std::memcpy(bytes.data() + 6 * (3 + 7 * e), edges[e], 6);
  for (const count::CountPath& path : count::countPaths()) {
    if (!path.runsHere) continue;
    for (std::size_t length = 0; length <= bytes.size(); ++length) {
      EXPECT_EQ(path.neighbourProducts(bytes.data(), length), count::neighbourProductsScalar(bytes.data(), length))
          << path.name << " " << length;
      EXPECT_EQ(path.monteCarloHits(bytes.data(), length / 6), count::monteCarloHitsScalar(bytes.data(), length / 6))
          << path.name << " " << length;
    }
  }
  // Past the 32-bit lanes' fold.
  const std::vector<unsigned char> ones(300'000, 0xFF);
  EXPECT_EQ(count::chosenPath().neighbourProducts(ones.data(), ones.size()), std::uint64_t{299'999} * 255 * 255);
}

// Groups on either side of the circle and just inside and outside it,
// where a path that judges most groups by their top bits must look
// closer, mixed with groups far from it, from every start within the
// vector steps: each path's hits against a direct integer count.
TEST(TallyPaths, JudgeGroupsAtTheCircleExactly) {
  constexpr std::uint64_t kRadius = 0xFFFFFF;
  const auto isqrt = [](std::uint64_t v) {
    std::uint64_t r = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(v)));
    while (r * r > v) --r;
    while ((r + 1) * (r + 1) <= v) ++r;
    return r;
  };
  std::mt19937 random(5);
  std::vector<unsigned char> bytes;
  const auto addGroup = [&](std::uint64_t x, std::uint64_t y) {
    for (const std::uint64_t v : {x, y})
      for (const int shift : {16, 8, 0}) bytes.push_back(static_cast<unsigned char>(v >> shift));
  };
  for (int g = 0; g < 3000; ++g) {
    const std::uint64_t x = random() % (kRadius + 1);
    const std::uint64_t onCircle = isqrt(kRadius * kRadius - x * x);
    switch (g % 5) {
      case 0: addGroup(x, onCircle); break;
      case 1: addGroup(onCircle, x); break;
      case 2: addGroup(x, std::min(onCircle + 1, kRadius)); break;
      case 3: addGroup(x, random() % (kRadius + 1)); break;
      case 4: addGroup(x, onCircle - std::min<std::uint64_t>(onCircle, random() % 2048)); break;
    }
  }
  // Cells of 512 x 512 by their top 15 bits, along the circle: in a column,
  // the lowest corners of the last cell whose lowest corner is inside and
  // of the next one, the highest corners of the cell whose highest corner
  // is the last inside and of the next one. Each among 15 groups far from
  // the circle, so that a path that judges the groups far from it
  // quickly judges these alone.
  const auto addAmongFar = [&](std::uint64_t x, std::uint64_t y) {
    addGroup(std::min(x, kRadius), std::min(y, kRadius));
    for (int far = 0; far < 15; ++far) addGroup(far % 2 == 0 ? 0 : kRadius, far % 2 == 0 ? 0 : kRadius);
  };
  for (std::uint64_t xh = 0; xh < 1 << 15; xh += 5) {
    const std::uint64_t low = xh << 9;
    const std::uint64_t lowCell = isqrt(kRadius * kRadius - low * low) >> 9;
    addAmongFar(low, lowCell << 9);
    addAmongFar(low, (lowCell + 1) << 9);
    const std::uint64_t high = low | 511;
    const std::uint64_t highCell = (isqrt(kRadius * kRadius - high * high) + 1) >> 9;
    if (highCell > 0) addAmongFar(high, (highCell - 1) << 9 | 511);
    addAmongFar(high, highCell << 9 | 511);
  }
  const auto directHits = [&](std::size_t from, std::size_t groups) {
    std::int64_t hits = 0;
    for (std::size_t g = 0; g < groups; ++g) {
      std::uint64_t v[2] = {};
      for (std::size_t b = 0; b < 6; ++b) v[b / 3] = v[b / 3] << 8 | bytes[from + 6 * g + b];
      hits += v[0] * v[0] + v[1] * v[1] <= kRadius * kRadius ? 1 : 0;
    }
    return hits;
  };
  const std::size_t groups = bytes.size() / 6;
  for (const count::CountPath& path : count::countPaths()) {
    if (!path.runsHere) continue;
    for (std::size_t start = 0; start < 40; ++start) {
      const std::size_t whole = start % 8 == 0 ? groups - start : 0;
      for (const std::size_t count : {std::size_t{17}, std::size_t{18}, std::size_t{33}, std::size_t{1000}, whole}) {
        EXPECT_EQ(path.monteCarloHits(bytes.data() + 6 * start, count), directHits(6 * start, count))
            << path.name << " from group " << start << ", " << count << " groups";
      }
    }
  }
}

}  // namespace
