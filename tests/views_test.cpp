#include "app/views.h"

#include <gtest/gtest.h>

using app::countField;

TEST(CountField, DigitsUpTo99999999ThenRoundedWithASuffixAlways8Wide) {
  struct Case {
    long long count;
    const char* field;
  };
  const Case cases[] = {
      {0, "       0"},
      {99'999'999, "99999999"},
      {100'000'000, " 100000K"},
      {100'000'499, " 100000K"},
      {100'000'500, " 100001K"},
      {5'368'709'120, "5368709K"},
      {9'999'999'499, "9999999K"},
      {9'999'999'500, "  10000M"},  // 10000000K would not fit
      {10'000'000'000, "  10000M"},
      {12'345'678'901'234, "  12346G"},
      {9'223'372'036'854'775'807, "9223372T"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(countField(c.count), c.field) << c.count;
    EXPECT_EQ(countField(c.count).size(), 8u) << c.count;
  }
}
