// The picture's entropy line: every block kept while they fit, folded
// into a bounded number of spans beyond.
#include "script/entropy_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

using script::EntropyLine;
using script::EntropySpan;

TEST(EntropyLine, KeepsEveryBlockWhileTheyFit) {
  EntropyLine line;
  line.addBlock(0, 4096, 1.0, script::Kind::binary);
  line.addBlock(4096, 4096, 7.5, script::Kind::randomLike);
  line.addBlock(8192, 100, 0.0, script::Kind::constant);
  ASSERT_EQ(line.spans().size(), 3u);
  EXPECT_EQ(line.blocksPerSpan(), 1);
  EXPECT_EQ(line.blockBytes(), 4096);
  EXPECT_EQ(line.spans()[1].offset, 4096);
  EXPECT_EQ(line.spans()[1].entropy, 7.5);
  EXPECT_EQ(line.spans()[2].length, 100);
}

// Against a direct fold in the test: each span is its blocks' weighted
// mean, lowest and highest, and the spans cover the file end to end.
TEST(EntropyLine, FoldsManyBlocksIntoBoundedSpans) {
  for (const std::int64_t blocks : {std::int64_t{1024}, std::int64_t{1025}, std::int64_t{3000}, std::int64_t{70001}}) {
    const std::int64_t block = 1024;
    const std::int64_t size = blocks * block - 300;  // the last block shorter
    std::vector<double> entropies;
    EntropyLine line;
    for (std::int64_t i = 0; i < blocks; ++i) {
      entropies.push_back(std::fmod(static_cast<double>(i) * 0.37, 8.0));
      // Text up to block 1000, random-like after it: one span of both has no kind.
      line.addBlock(i * block, std::min(block, size - i * block), entropies.back(),
                    i < 1000 ? script::Kind::text : script::Kind::randomLike);
    }
    const std::vector<EntropySpan>& spans = line.spans();
    ASSERT_LE(spans.size(), EntropyLine::kMaxSpans) << blocks;
    const std::int64_t per = line.blocksPerSpan();
    EXPECT_EQ(static_cast<std::int64_t>(spans.size()), (blocks + per - 1) / per) << blocks;
    std::int64_t offset = 0;
    for (std::size_t s = 0; s < spans.size(); ++s) {
      EXPECT_EQ(spans[s].offset, offset) << blocks << " span " << s;
      double weighted = 0, lowest = 8, highest = 0;
      std::int64_t length = 0;
      std::set<script::Kind> kinds;
      for (std::int64_t i = static_cast<std::int64_t>(s) * per;
           i < std::min(blocks, static_cast<std::int64_t>(s + 1) * per); ++i) {
        const std::int64_t bytes = std::min(block, size - i * block);
        const double e = entropies[static_cast<std::size_t>(i)];
        weighted += e * static_cast<double>(bytes);
        length += bytes;
        lowest = std::min(lowest, e);
        highest = std::max(highest, e);
        kinds.insert(i < 1000 ? script::Kind::text : script::Kind::randomLike);
      }
      EXPECT_EQ(spans[s].kind.has_value(), kinds.size() == 1) << blocks << " span " << s;
      if (kinds.size() == 1) {
        EXPECT_EQ(spans[s].kind, *kinds.begin());
      }
      EXPECT_EQ(spans[s].length, length);
      EXPECT_NEAR(spans[s].entropy, weighted / static_cast<double>(length), 1e-9);
      EXPECT_EQ(spans[s].lowest, lowest);
      EXPECT_EQ(spans[s].highest, highest);
      offset += spans[s].length;
    }
    EXPECT_EQ(offset, size);
  }
}
