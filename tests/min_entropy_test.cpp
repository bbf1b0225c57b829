// The min-entropy estimates from counts and joins, and the joins' loops,
// against direct computations over the bytes and their bits.
#include "count/min_entropy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "count/paths.h"

namespace {

// The pairs counted one by one.
std::int64_t joinsOneByOne(const std::vector<unsigned char>& bytes, std::size_t start, std::size_t length) {
  std::int64_t ones = 0;
  // Bits run from a byte's top bit to its lowest, so a join is a lowest bit of 1 followed by a top
  // bit of 1: 0x01, 0x80 has one and 0x80, 0x01 none. Comparing i + 1 with the end, not i with the
  // end less 1, keeps an empty range at start 0 from wrapping below zero.
  for (std::size_t i = start; i + 1 < start + length; ++i) ones += (bytes[i] & 1) && (bytes[i + 1] & 0x80);
  return ones;
}

TEST(MinEntropy, JoinsOfEveryLengthAndStartOnEveryPath) {
  std::mt19937 random(3);
  std::vector<unsigned char> bytes(5000);
  for (unsigned char& b : bytes) b = static_cast<unsigned char>(random());
  for (std::size_t start = 0; start < 40; start += 13) {
    // Lengths go one by one up to 80, for short inputs and remainders, then in steps of 397 (80,
    // 477, 874). The starts 0, 13, 26 and 39 shift the data's alignment.
    for (std::size_t length = 0; length + start <= bytes.size(); length += length < 80 ? 1 : 397) {
      const std::int64_t expected = joinsOneByOne(bytes, start, length);
      for (const count::CountPath& path : count::countPaths()) {
        if (path.runsHere) {
          EXPECT_EQ(path.joinedOnes(bytes.data() + start, length), expected)
              << path.name << " " << start << " " << length;
        }
      }
      EXPECT_EQ(count::joinedOnes(bytes.data() + start, length), expected) << start << " " << length;
    }
  }
  const std::vector<unsigned char> allOnes(3000, 0xFF);
  for (const count::CountPath& path : count::countPaths()) {
    if (path.runsHere) {
      // 3000 bytes have 2999 neighbouring pairs, and with 0xFF each is a join; random bytes join
      // only about one pair in four and fill a narrow counter far more slowly.
      EXPECT_EQ(path.joinedOnes(allOnes.data(), allOnes.size()), 2999) << path.name;  // past a lane's 255 words
    }
  }
}

TEST(MinEntropy, TheMostCommonByteGivesThePublishedFigure) {
  std::int64_t counts[256] = {};
  counts[0] = 800'234;
  counts[1] = 1'000'000 - 800'234;
  // The plain -log2(0.800234) is about 0.3215; the lower figure belongs to a probability of about
  // 0.8013, above the observed share. The comparison is exact, so even reordered arithmetic may
  // fail it.
  EXPECT_EQ(count::minEntropyOf(counts, 1'000'000, std::nullopt).byteMostCommon, 0.31965065183818203);
}

// The Markov estimate as SP 800-90B writes it, over the bits of `bytes`.
double markovDirectly(const std::vector<unsigned char>& bytes) {
  std::vector<int> bits;
  for (const unsigned char b : bytes)
    for (int shift = 7; shift >= 0; --shift) bits.push_back(b >> shift & 1);
  double c[2][2] = {};
  for (std::size_t i = 0; i + 1 < bits.size(); ++i) ++c[bits[i]][bits[i + 1]];
  double ones = 0;
  for (const int bit : bits) ones += bit;
  const double n = static_cast<double>(bits.size());
  const double c0 = c[0][0] + c[0][1], c1 = c[1][0] + c[1][1];
  // A bit value that starts no pair gets 0 for both probabilities, which avoids 0 / 0; l then
  // makes a path through it infinite, and the minimum passes it over.
  const double p00 = c0 > 0 ? c[0][0] / c0 : 0, p01 = c0 > 0 ? 1 - p00 : 0;
  const double p10 = c1 > 0 ? c[1][0] / c1 : 0, p11 = c1 > 0 ? 1 - p10 : 0;
  const auto l = [](double p) { return p > 0 ? -std::log2(p) : INFINITY; };
  // Each path is a first bit and 127 steps. For 0xAA three times, half the bits are 1 and the
  // steps are certain, so the cheapest path costs 1 and the result is 1 / 128.
  const double paths[] = {l((n - ones) / n) + 127 * l(p00),          l((n - ones) / n) + 64 * l(p01) + 63 * l(p10),
                          l((n - ones) / n) + l(p01) + 126 * l(p11), l(ones / n) + l(p10) + 126 * l(p00),
                          l(ones / n) + 64 * l(p10) + 63 * l(p01),   l(ones / n) + 127 * l(p11)};
  return std::min(*std::min_element(std::begin(paths), std::end(paths)) / 128, 1.0);
}

TEST(MinEntropy, MarkovFromCountsAndJoinsIsItsDefinition) {
  std::mt19937 random(4);
  const std::vector<std::vector<unsigned char>> cases = {
      {0x00},
      {0xFF, 0xFF},
      {0x01, 0x80},
      {0x80, 0x01, 0x55},
      {0xAA, 0xAA, 0xAA},
      {0x0F, 0xF0, 0x0F, 0xF0},
      [&] {  // biased: a bit is 1 one time in five
        std::vector<unsigned char> bytes(4000);
        for (unsigned char& b : bytes) {
          for (int k = 0; k < 8; ++k) b = static_cast<unsigned char>(b << 1 | (random() % 5 == 0));
        }
        return bytes;
      }(),
  };
  for (const auto& bytes : cases) {
    std::int64_t counts[256] = {};
    for (const unsigned char b : bytes) ++counts[b];
    // Byte counts carry no order: 0x01, 0x80 and 0x80, 0x01 have the same counts but one join and
    // none. The stream's first and last bits are passed too, as they lie at its ends and take part
    // in no join.
    const count::ByteJoins joins{count::joinedOnes(bytes.data(), bytes.size()), 1, bytes.front() >> 7,
                                 bytes.back() & 1};
    const count::MinEntropy m = count::minEntropyOf(counts, static_cast<std::int64_t>(bytes.size()), joins);
    ASSERT_TRUE(m.bitMarkov);
    EXPECT_NEAR(*m.bitMarkov, markovDirectly(bytes), 1e-15) << bytes.size() << " bytes from " << int{bytes[0]};
    EXPECT_EQ(m.byteMostCommon.has_value(), bytes.size() > 1);
  }
}

}  // namespace
