// What the source counts by: the default block size.
#include "script/source.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <utility>

TEST(ScriptSource, TheDefaultBlockGivesAtMost4096BlocksAndNoneUnder1K) {
  // 4 MiB is exactly 4096 blocks of 1024 bytes. One byte more would need a 4097th, so the size
  // doubles to 2048 and 2049 blocks are enough.
  const std::pair<std::optional<std::int64_t>, std::int64_t> cases[] = {
      {0, 1024},
      {1, 1024},
      {4 << 20, 1024},
      {(4 << 20) + 1, 2048},
      {1 << 30, 1 << 18},
      {(1 << 30) + 1, 1 << 19},
      {std::nullopt, script::kStreamBlockBytes},
  };
  for (const auto& [length, block] : cases) EXPECT_EQ(script::defaultBlockBytes(length), block);
}
