// The Hilbert curve: every cell once, each step to a neighbour, its first
// cells and its quarters in the order the map's labels name them.
#include "script/hilbert.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

TEST(HilbertCurve, VisitsEveryCellOnceEachStepToANeighbour) {
  for (const int side : {1, 2, 4, 16, 256}) {
    std::vector<bool> seen(static_cast<std::size_t>(side) * side, false);
    script::Cell before{};
    for (std::int64_t step = 0; step < std::int64_t{side} * side; ++step) {
      const script::Cell cell = script::hilbertCell(step, side);
      ASSERT_TRUE(cell.column >= 0 && cell.column < side && cell.row >= 0 && cell.row < side)
          << "side " << side << " step " << step;
      const auto at = static_cast<std::size_t>(cell.row) * side + static_cast<std::size_t>(cell.column);
      EXPECT_FALSE(seen[at]) << "side " << side << " step " << step << " comes back";
      seen[at] = true;
      if (step > 0) {
        EXPECT_EQ(std::abs(cell.column - before.column) + std::abs(cell.row - before.row), 1)
            << "side " << side << " step " << step;
      }
      before = cell;
    }
  }
}

TEST(HilbertCurve, StartsDownFromTheTopLeftAndEndsAtTheBottomLeft) {
  const script::Cell first[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  for (std::int64_t step = 0; step < 4; ++step) {
    const script::Cell cell = script::hilbertCell(step, 256);
    EXPECT_EQ(cell.column, first[step].column) << step;
    EXPECT_EQ(cell.row, first[step].row) << step;
  }
  const script::Cell last = script::hilbertCell(65535, 256);
  EXPECT_EQ(last.column, 0);
  EXPECT_EQ(last.row, 255);
  // Each quarter of the steps fills one quarter: top left, top right,
  // bottom right, bottom left.
  const bool right[] = {false, true, true, false};
  const bool bottom[] = {false, false, true, true};
  for (std::int64_t step = 0; step < 65536; step += 97) {
    const script::Cell cell = script::hilbertCell(step, 256);
    const auto quarter = static_cast<std::size_t>(step / 16384);
    EXPECT_EQ(cell.column >= 128, right[quarter]) << step;
    EXPECT_EQ(cell.row >= 128, bottom[quarter]) << step;
  }
}

}  // namespace
