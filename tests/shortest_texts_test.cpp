// The remembered shortest texts: always what std::to_chars writes, whether
// the value was remembered, pushed out by another or never kept.
#include "script/shortest_texts.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

std::string shortest(double value) {
  char text[64];
  return {text, std::to_chars(text, text + sizeof text, value).ptr};
}

template <int slotBits>
std::string remembered(script::ShortestTexts<slotBits>& texts, double value) {
  char text[script::kShortestChars];
  return {text, texts.write(text, value)};
}

}  // namespace

TEST(ShortestTexts, WritesWhatToCharsWritesOnEveryPass) {
  std::vector<double> values = {0.0,
                                -0.0,
                                1.0,
                                7.18926220694674,
                                74.15164479304231,
                                1e-05,
                                100,
                                -2.2250738585072014e-308,  // the longest form, never kept
                                std::numeric_limits<double>::denorm_min(),
                                std::numeric_limits<double>::max(),
                                std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN()};
  std::mt19937_64 random(37);
  std::uniform_real_distribution<double> figures(0, 8);
  for (int i = 0; i < 500; ++i) values.push_back(figures(random));
  // Few slots, so that values push each other out; many, so that most stay.
  script::ShortestTexts<2> few;
  script::ShortestTexts<10> many;
  for (int pass = 0; pass < 3; ++pass) {
    for (const double value : values) {
      EXPECT_EQ(remembered(few, value), shortest(value)) << "pass " << pass;
      EXPECT_EQ(remembered(many, value), shortest(value)) << "pass " << pass;
    }
  }
  EXPECT_EQ(shortest(-2.2250738585072014e-308).size(), script::kShortestChars);
}
