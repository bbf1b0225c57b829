// The rules behind the kinds and the edges, case by case: the order the
// kind rules are tried in, the thresholds, the hysteresis, --edges.
#include <gtest/gtest.h>

#include <vector>

#include "script/edges.h"
#include "script/kinds.h"
#include "script/options.h"

namespace {

using script::Kind;

TEST(Kinds, TheFirstRuleThatHoldsGivesTheKind) {
  struct Case {
    script::KindFacts facts;
    Kind kind;
  };
  // The first two rows set the same flag that makes later rows text, so they show that empty and
  // constant are decided before it. The rows at 7.96 bits mark the ends of the probability range:
  // 1 and 99 are still random-like, 0.99 and 99.01 are compressed. The last two differ by a single
  // byte, which fixes the smallest size the chi-square figure is used for.
  const Case cases[] = {
      {{0, 0, true, 0, 100}, Kind::empty},
      {{4096, 4096, true, 0, 0}, Kind::constant},
      {{4096, 3687, false, 1, 0}, Kind::sparse},        // 90.01 %: before text and entropy
      {{4096, 3686, true, 1, 0}, Kind::text},           // 89.99 %
      {{4096, 20, true, 7.99, 50}, Kind::text},         // text before entropy
      {{4096, 20, false, 7.96, 50}, Kind::randomLike},  // HIGH at 4 KiB is 7.555
      {{4096, 20, false, 7.96, 1}, Kind::randomLike},
      {{4096, 20, false, 7.96, 99}, Kind::randomLike},
      {{4096, 20, false, 7.96, 0.99}, Kind::compressed},
      {{4096, 20, false, 7.96, 99.01}, Kind::compressed},
      {{4096, 20, false, 7.5, 50}, Kind::binary},
      {{1279, 20, false, 7.7, 0}, Kind::highEntropy},  // too few bytes for the chi-square
      {{1280, 20, false, 7.7, 0}, Kind::compressed},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(script::kindOf(c.facts), c.kind)
        << c.facts.bytes << " " << c.facts.entropyBits << " " << c.facts.chiSquareProbabilityPercent;
  }
  // The block printer's rows carry this spelling, so changing it changes the output.
  EXPECT_EQ(script::kindName(Kind::randomLike), "random-like");
  EXPECT_EQ(script::kindName(Kind::highEntropy), "high-entropy");
}

TEST(Edges, DefaultThresholdsFollowTheBlockSize) {
  const script::EdgeThresholds k1 = script::defaultEdgeThresholds(1024);
  // For 1024 bytes this is 8 - 0.1797 - 0.4 = 7.4203, and the low threshold 6.8603. The share
  // taken off shrinks as the block grows, so 4096 bytes give 7.5551, as the last check expects.
  EXPECT_DOUBLE_EQ(k1.high, 8 * (1 - 23.0 / 1024) - 0.4);
  EXPECT_DOUBLE_EQ(k1.low, k1.high - 0.56);
  EXPECT_LT(script::defaultEdgeThresholds(1024).high, script::defaultEdgeThresholds(4096).high);
}

TEST(Edges, EachEdgeOnceAfterTheOther) {
  script::EdgeFinder finder({7.0, 6.0});
  // With 7 and 6 as thresholds, 7.2 at offset 10 rises. The dip to 6.5 at 30 stays above the low
  // one, so 7.1 at 40 is no second rise; 5.9 at 50 falls. At 70 exactly 7.0 is enough to rise
  // again, and 2.0 at 80 falls.
  const double entropies[] = {6.5, 7.2, 7.5, 6.5, 7.1, 5.9, 6.0, 7.0, 2.0};
  std::vector<std::pair<std::int64_t, script::EdgeDirection>> found;
  std::int64_t offset = 0;
  for (const double bits : entropies) {
    const script::BlockRecord block{offset, 10, bits, 50, {}, {}, {}, Kind::binary};
    if (const auto edge = finder.next(block)) found.emplace_back(edge->offset, edge->direction);
    offset += 10;
  }
  using enum script::EdgeDirection;
  const std::vector<std::pair<std::int64_t, script::EdgeDirection>> expected = {
      {10, rising}, {50, falling}, {70, rising}, {80, falling}};
  EXPECT_EQ(found, expected);
}

TEST(Edges, TheThresholdsOptionAndItsRefusals) {
  const script::CommandRequest given = script::readCommandOptions({"--blocks", "--edges=7.5,7", "f"});
  EXPECT_EQ(given.action, script::CommandAction::writeBlocks);
  EXPECT_TRUE(given.edges);
  EXPECT_EQ(given.edgeHigh, 7.5);
  EXPECT_EQ(given.edgeLow, 7.0);
  // The option may also follow the file name; without figures of its own it leaves `edgeHigh`
  // unset.
  const script::CommandRequest byDefault = script::readCommandOptions({"--blocks=4K", "f", "--edges"});
  EXPECT_TRUE(byDefault.edges);
  EXPECT_FALSE(byDefault.edgeHigh);
  // Each list breaks one rule: the option needs --blocks, exactly two numbers, the high one first,
  // both within the 0 to 8 bits a byte can hold, and a single file without -r.
  const std::vector<std::string> refused[] = {
      {"--edges", "f"},
      {"--stats", "--edges", "f"},
      {"--blocks", "--edges=7", "f"},
      {"--blocks", "--edges=7,8", "f"},
      {"--blocks", "--edges=9,1", "f"},
      {"--blocks", "--edges=7,-1", "f"},
      {"--blocks", "--edges=a,b", "f"},
      {"--blocks", "--edges=7,6,5", "f"},
      {"--blocks", "--edges=", "f"},
      {"--blocks", "--edges", "f", "g"},  // of one file only
      {"--blocks", "--edges", "-r", "f"},
  };
  for (const auto& arguments : refused) {
    const script::CommandRequest request = script::readCommandOptions(arguments);
    EXPECT_EQ(request.action, script::CommandAction::refuse) << arguments[1];
    // The message has to name the option, which shows that the refusal is about --edges and not
    // about another argument.
    EXPECT_NE(request.problem.find("--edges"), std::string::npos) << request.problem;
  }
}

}  // namespace
