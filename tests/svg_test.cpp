// The picture: names made safe for XML, the bars to scale, and a picture
// of nothing or of a long name.
#include "script/svg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <span>
#include <string>
#include <vector>

using script::EntropySpan;

namespace {

// Each linear bar's height by byte value, from the rects that carry a
// title: height="H"><title>0xNN (V): COUNT</title>.
std::map<int, double> linearBarHeights(const std::string& svg) {
  std::map<int, double> heights;
  const std::string heightMark = "height=\"", titleMark = "\"><title>0x";
  // The mark starts with the quote that closes the height, so its position is also the end of that
  // number.
  for (std::size_t at = svg.find(titleMark); at != std::string::npos; at = svg.find(titleMark, at + 1)) {
    // Searching backwards finds the height of the same rect. The value is read from the decimal in
    // parentheses, where std::stoi stops at the closing one.
    const std::size_t height = svg.rfind(heightMark, at) + heightMark.size();
    const std::size_t value = svg.find(" (", at) + 2;
    heights[std::stoi(svg.substr(value))] = std::stod(svg.substr(height, at - height));
  }
  return heights;
}

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t found = 0;
  // Stepping by one character counts overlapping matches too, which the tags searched for here
  // cannot have.
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++found;
  return found;
}

}  // namespace

TEST(PictureText, IsSafeInXmlWhateverTheNameHolds) {
  // Three treatments show here: markup characters become entities, valid UTF-8 passes through, and
  // what XML or a reader cannot take is spelled out as a visible escape.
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
  // With a size of 0 a share or scale computed by division would print as nan or inf, which is no
  // valid SVG number.
  EXPECT_EQ(svg.find("nan"), std::string::npos);
  EXPECT_EQ(svg.find("inf"), std::string::npos);
}

TEST(Picture, ShortensALongNameFromTheFront) {
  script::PlotInput input;
  const std::string name = std::string(100, 'd') + "/\xc3\xa9nd.bin";
  input.fileName = name;
  const std::string svg = script::svgPicture(input);
  // The ellipsis, 71 letters and the 8 characters of "/énd.bin" make 80. The é counts once
  // although it takes two bytes, so the cut must count characters.
  const std::string shown = "\xe2\x80\xa6" + std::string(71, 'd') + "/\xc3\xa9nd.bin";  // 80 characters
  EXPECT_NE(svg.find("Byte values of " + shown + "</text>"), std::string::npos);
}

namespace {

// The y of the first step of the entropy line ("M<x>,<y>H...").
double entropyLineStart(const std::string& svg) {
  const std::size_t path = svg.rfind("<path d=\"M");
  return std::stod(svg.substr(svg.find(',', path) + 1));
}

// The y of the entropy panel's axis: its last horizontal line across the
// whole plot in the axis colour.
double entropyAxis(const std::string& svg) {
  const std::string end = "\" stroke=\"#555555\"/>";
  for (std::size_t at = svg.rfind(end); at != std::string::npos; at = svg.rfind(end, at - 1)) {
    const std::size_t line = svg.rfind("<line x1=\"", at);
    const std::string shape = svg.substr(line, at - line);
    const std::size_t y1 = shape.find("y1=\"") + 4, y2 = shape.find("y2=\"") + 4;
    if (shape.find("x2=\"1124.0\"") != std::string::npos &&
        std::stod(shape.substr(y1)) == std::stod(shape.substr(y2))) {
      return std::stod(shape.substr(y1));
    }
  }
  return 0;
}

}  // namespace

// What a reader of a small or unusual input sees: the singular of one
// byte, a block label that fits, the range's start on the offset axis and
// a line of entropy 0 above the axis, not hidden in it.
TEST(Picture, ASmallInputIsLabelledAsItIs) {
  struct Case {
    std::int64_t size;
    std::int64_t offset;
    std::int64_t blockBytes;
    double entropy;
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      {1, 0, 1024, 0, {">1 byte  \u00b7 ", "Entropy along the file, one block of 1 byte</text>"}},
      {414, 0, 1024, 3, {">414 bytes  \u00b7 ", "one block of 414 bytes</text>", ">0</text>", ">256 bytes</text>"}},
      {4096, 0, 1024, 5, {"Entropy along the file, per 1 KiB block</text>"}},
      {314, 100, 1024, 0, {"from offset 100", ">100 bytes</text>", ">192 bytes</text>"}},
  };
  for (const Case& c : cases) {
    script::PlotInput input;
    input.fileName = "small.bin";
    input.size = c.size;
    input.offset = c.offset;
    input.counts['a'] = c.size;
    input.blockBytes = c.blockBytes;
    const EntropySpan span{c.offset, c.size, c.entropy, c.entropy, c.entropy, std::nullopt};
    input.entropy = std::span(&span, 1);
    const std::string svg = script::svgPicture(input);
    for (const std::string& part : c.shown) EXPECT_NE(svg.find(part), std::string::npos) << c.size << ": " << part;
    EXPECT_EQ(svg.find("1 bytes"), std::string::npos) << c.size;
    EXPECT_LT(entropyLineStart(svg), entropyAxis(svg) - 2) << c.size;  // clear of the axis' stroke
  }
}

// A long name makes the title's letters smaller, so that even at the width
// of a wide bold letter (0.75 of its size) it ends within the page.
TEST(Picture, ALongNamesTitleFitsThePage) {
  script::PlotInput input;
  const std::string name(120, 'W');
  input.fileName = name;
  const std::string svg = script::svgPicture(input);
  const std::size_t title = svg.find("font-weight=\"bold\">Byte values of ");
  ASSERT_NE(title, std::string::npos);
  const std::size_t size = svg.rfind("font-size=\"", title) + 11;
  const double fontSize = std::stod(svg.substr(size));
  const std::size_t characters = std::string("Byte values of ").size() + 80;  // the name cut to 80
  EXPECT_LE(100 + characters * fontSize * 0.75, 1160 + 4) << fontSize;
  EXPECT_GE(fontSize, 10);  // and still readable
}
