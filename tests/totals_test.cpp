// The sums of a total: added as of more files, and their 64- and 128-bit
// digits both ways.
#include "script/totals.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

using count::WideSum;

TEST(Totals, WideSumsRoundTripThroughTheirDigitsUpTo128Bits) {
  const WideSum most = ~WideSum{0};
  // The values lie on both sides of the 64-bit limit and at the top of 128 bits, where a carry or
  // a cut to 64 bits would show.
  const WideSum cases[] = {0, 9, 10, WideSum{1} << 64, (WideSum{1} << 64) - 1, most};
  for (const WideSum value : cases) EXPECT_TRUE(script::valueOfDigits<WideSum>(script::decimalOf(value)) == value);
  EXPECT_EQ(script::decimalOf(most), "340282366920938463463374607431768211455");
  EXPECT_EQ(script::decimalOf(WideSum{1} << 64), "18446744073709551616");
  // The first text is 2^128, one more than the largest value. The others show that only digits
  // count: no empty text, letter, sign, exponent or blank.
  for (const char* text : {"340282366920938463463374607431768211456", "", "12a", "-1", "1e5", " 1"}) {
    EXPECT_FALSE(script::valueOfDigits<WideSum>(text).has_value()) << text;
  }
}

TEST(Totals, CountsReadFromDigitsWithin64Bits) {
  // 9223372036854775808 is one past the largest count. 18446744073709551626 is 2^64 + 10, which
  // would pass for 10 if the reader let it wrap.
  const std::pair<const char*, std::optional<std::int64_t>> cases[] = {
      {"0", 0},
      {"007", 7},
      {"9223372036854775807", INT64_MAX},
      {"9223372036854775808", std::nullopt},
      {"18446744073709551626", std::nullopt},
      {"-1", std::nullopt},
      {"+1", std::nullopt},
      {"1 ", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(script::valueOfDigits<std::int64_t>(text), value) << text;
}

TEST(Totals, AddTheirCountsSumsAndFiles) {
  script::Counted file;
  file.counts[7] = 3;
  file.range.length = 3;
  file.serial = {3, WideSum{1} << 70, {5, 1, 1, 0}};
  file.monteCarlo = {2, 1};
  script::Totals one;
  // Adding the file twice makes a total of two files; adding that total to its copy makes four, so
  // every expected sum is 4 times the file's value.
  script::addCounted(one, file);
  script::addCounted(one, file);
  one.failed = 1;
  script::Totals both = one;
  script::addTotals(both, one);
  EXPECT_EQ(both.files, 4);
  EXPECT_EQ(both.failed, 2);
  EXPECT_EQ(both.sum.counts[7], 12);
  EXPECT_EQ(both.sum.range.length, 12);
  EXPECT_EQ(both.sum.serial.bytes, 12);
  // Four times 2^70 is 2^72, which shows that the products are added in more than 64 bits.
  EXPECT_TRUE(both.sum.serial.products == WideSum{1} << 72);
  EXPECT_EQ(both.sum.serial.joins.ones, 20);  // each file's joins kept as its own sequence
  EXPECT_EQ(both.sum.serial.joins.sequences, 4);
  EXPECT_EQ(both.sum.serial.joins.startingOnes, 4);
  EXPECT_EQ(both.sum.serial.joins.endingOnes, 0);
  EXPECT_EQ(both.sum.monteCarlo.groups, 8);
  EXPECT_EQ(both.sum.monteCarlo.hits, 4);
}

}  // namespace
