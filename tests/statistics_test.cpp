// The statistics' figures at their edges, and what the printers make of
// the undefined ones.
#include "script/statistics.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "script/json_print.h"
#include "script/statistics_print.h"

namespace {

// Bytes that don't occur keep a count of zero, so an empty string gives 256 zeros.
script::ByteCounts countsOf(const std::string& bytes) {
  script::ByteCounts counts{};
  // The cast keeps the index within 0 to 255. Where char is signed, a byte from 0x80 up would
  // otherwise index before the array.
  for (const char byte : bytes) ++counts[static_cast<unsigned char>(byte)];
  return counts;
}

TEST(ScriptStatistics, UndefinedFiguresAreLeftOutEverywhere) {
  const script::RangeFacts range{"f", 0, 0, 0, false};
  const script::Statistics none = script::statisticsOf(countsOf(""), {}, {});
  EXPECT_FALSE(none.entropyBits || none.chiSquare || none.mean || none.monteCarloPi || none.serialCorrelation);
  const std::string text = script::statisticsText(range, none);
  EXPECT_EQ(text.find("nan"), std::string::npos) << text;
  EXPECT_NE(text.find("Serial correlation:  undefined"), std::string::npos) << text;
  // Undefined figures keep their commas, so the kind after them stays in its column.
  EXPECT_EQ(script::statisticsCsvRow(range, none), "f,0,0,,,,,,,,,,,,empty\n");
  const nlohmann::json json = nlohmann::json::parse(script::statisticsJson(range, none, countsOf("")));
  EXPECT_TRUE(json["serial_correlation"].is_null());
  EXPECT_TRUE(json["min_entropy_markov"].is_null());
  EXPECT_EQ(json["kind"], "empty");
  // With no bytes, a fraction would be 0 divided by 0.
  EXPECT_TRUE(json["fractions"][0].is_null());

  // One value: all figures but the correlation; under six bytes: no pi.
  const script::Statistics same = script::statisticsOf(countsOf("zzzzz"), {5, 5 * 122 * 122, {0, 1, 0, 0}}, {});
  EXPECT_EQ(same.entropyBits, 0.0);
  EXPECT_EQ(same.mean, 122.0);
  // Equal bytes have no variance to divide by: 5 * (5 * 122 * 122) - 610 * 610 = 372100 - 372100 =
  // 0.
  EXPECT_FALSE(same.serialCorrelation);
  EXPECT_FALSE(same.monteCarloPi);
  EXPECT_EQ(same.kind, script::Kind::constant);
  // The range gives only zeros, so the 5 comes from the statistics. The cut after ten characters
  // leaves the rest of the row unchecked.
  EXPECT_EQ(script::statisticsCsvRow(range, same).substr(0, 10), "f,0,5,0,10");
}

TEST(ScriptStatistics, TheChiSquareProbabilityIsTheUpperTailOf255DegreesOfFreedom) {
  EXPECT_NEAR(script::chiSquareProbabilityPercent(214.14), 97.037, 0.001);
  EXPECT_NEAR(script::chiSquareProbabilityPercent(254.33), 50.0, 0.01);  // about the median
  EXPECT_EQ(script::chiSquareProbabilityPercent(0), 100.0);
  // The true tail is far below the smallest double, so a result of zero passes too.
  EXPECT_LT(script::chiSquareProbabilityPercent(1e9), 1e-300);
}

}  // namespace
