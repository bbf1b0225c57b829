// The picture's pieces: names made safe for XML, the entropy line folded
// to a bounded number of spans, the bars' scales, and the units it shows.
#include "script/svg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "script/entropy_line.h"
#include "script/units.h"

using script::EntropyLine;
using script::EntropySpan;

namespace {

// Each linear bar's height by byte value, from the rects that carry a
// title: height="H"><title>0xNN (V): COUNT</title>.
std::map<int, double> linearBarHeights(const std::string& svg) {
  std::map<int, double> heights;
  const std::string heightMark = "height=\"", titleMark = "\"><title>0x";
  for (std::size_t at = svg.find(titleMark); at != std::string::npos; at = svg.find(titleMark, at + 1)) {
    const std::size_t height = svg.rfind(heightMark, at) + heightMark.size();
    const std::size_t value = svg.find(" (", at) + 2;
    heights[std::stoi(svg.substr(value))] = std::stod(svg.substr(height, at - height));
  }
  return heights;
}

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t found = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++found;
  return found;
}

}  // namespace

TEST(PictureText, IsSafeInXmlWhateverTheNameHolds) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain.bin", "plain.bin"},
      {"a<b>&c\"d'e", "a&lt;b&gt;&amp;c&quot;d&apos;e"},
      {"caf\xc3\xa9 \xe2\x98\xba", "caf\xc3\xa9 \xe2\x98\xba"},  // UTF-8 as it is
      {"bad\xff\xfe", "bad\\xff\\xfe"},                          // no UTF-8
      {"esc\x1b[31m\x7f", "esc\\033[31m\\177"},                  // control codes
      {"c1\xc2\x9b", "c1\\x9b"},
      {"non\xef\xbf\xbe\xef\xbf\xbf", "non\\ufffe\\uffff"},  // no characters XML may hold
  };
  for (const auto& [typed, shown] : cases) EXPECT_EQ(script::xmlText(typed), shown) << typed;
}

TEST(PictureText, SizesAndCountsReadAsPeopleWriteThem) {
  EXPECT_EQ(script::binarySize(0, 1), "0 bytes");
  EXPECT_EQ(script::binarySize(1023, 1), "1023 bytes");
  EXPECT_EQ(script::binarySize(1536, 1), "1.5 KiB");
  EXPECT_EQ(script::binarySize(1024.0 * 1024 * 1024, 2), "1 GiB");
  EXPECT_EQ(script::binarySize(1.125 * 1024 * 1024, 3), "1.125 MiB");
  EXPECT_EQ(script::binarySize(1.125 * 1024 * 1024, 1), "1.1 MiB");
  EXPECT_EQ(script::withThousands(0), "0");
  EXPECT_EQ(script::withThousands(999), "999");
  EXPECT_EQ(script::withThousands(1000), "1,000");
  EXPECT_EQ(script::withThousands(1234567), "1,234,567");
  EXPECT_EQ(script::withThousands(-1234567), "-1,234,567");
}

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

TEST(Picture, DrawsABarForEachValueThatOccursToScale) {
  script::PlotInput input;
  input.fileName = "counts.bin";
  input.counts[0] = 10;
  input.counts[65] = 4000;
  input.counts[200] = 1000;
  input.counts[255] = 1;
  input.size = 5011;
  const std::vector<EntropySpan> spans = {{0, 5011, 2.5, 2.5, 2.5, script::Kind::text}};
  input.entropy = spans;
  input.blockBytes = 5011;
  const std::string svg = script::svgPicture(input);

  EXPECT_TRUE(svg.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\""));
  EXPECT_TRUE(svg.ends_with("</svg>\n"));
  EXPECT_NE(svg.find("Byte values of counts.bin</text>"), std::string::npos);
  EXPECT_NE(svg.find("5,011 bytes (4.89 KiB)"), std::string::npos);
  EXPECT_NE(svg.find("4 of 256 byte values occur"), std::string::npos);
  EXPECT_NE(svg.find("most frequent: 0x41 &apos;A&apos; (79.8 %)"), std::string::npos);
  const std::map<int, double> heights = linearBarHeights(svg);
  ASSERT_EQ(heights.size(), 4u);
  // One scale for all: each height in proportion to its count.
  for (const int value : {0, 200, 255}) {
    EXPECT_NEAR(heights.at(value) / heights.at(65), input.counts[value] / 4000.0, 0.001) << value;
  }
  // Each kind in its own colour group, its bars on both scales.
  EXPECT_EQ(occurrences(svg, "<g fill=\"#d55e00\">"), 2u);
  EXPECT_EQ(occurrences(svg, "<g fill=\"#0072b2\">"), 2u);
  EXPECT_EQ(occurrences(svg, "<g fill=\"#009e73\">"), 2u);
  // Legend, bars twice, background; the one span's kind shaded, and in the kinds' legend.
  EXPECT_EQ(occurrences(svg, "<rect "), 3 + 4 * 2 + 1 + 2u);
  EXPECT_EQ(occurrences(svg, "fill=\"#0072b2\" fill-opacity=\"0.18\""), 1u);
}

TEST(Picture, OfNothingSaysSoAndStaysWellFormed) {
  script::PlotInput input;
  input.fileName = "-";
  const std::string svg = script::svgPicture(input);
  EXPECT_NE(svg.find("Byte values of standard input</text>"), std::string::npos);
  EXPECT_NE(svg.find(">0 bytes</text>"), std::string::npos);
  EXPECT_EQ(occurrences(svg, "no bytes to show"), 3u);
  EXPECT_EQ(svg.find("nan"), std::string::npos);
  EXPECT_EQ(svg.find("inf"), std::string::npos);
}

TEST(Picture, ShortensALongNameFromTheFront) {
  script::PlotInput input;
  const std::string name = std::string(100, 'd') + "/\xc3\xa9nd.bin";
  input.fileName = name;
  const std::string svg = script::svgPicture(input);
  const std::string shown = "\xe2\x80\xa6" + std::string(71, 'd') + "/\xc3\xa9nd.bin";  // 80 characters
  EXPECT_NE(svg.find("Byte values of " + shown + "</text>"), std::string::npos);
}
