// Sizes and counts as people write them.
#include "script/units.h"

#include <gtest/gtest.h>

// A size changes unit at 1024, so 1023 stays in bytes and 1536 is 1.5 KiB. The second argument is
// the most decimals shown: 1 GiB stays bare although two are allowed. A minus sign takes no part
// in the grouping.
TEST(Units, SizesAndCountsReadAsPeopleWriteThem) {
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
