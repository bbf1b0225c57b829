/*
 * Checks the order sortByCount leaves in a table of 256 rows, one for each character code. The
 * tests build the table, count a text into it, sort it, then read codes, counts and names back by
 * row. Rows start at 1, code c begins in row c + 1, and sorting brings the largest count to row
 * 256.
 */
#include "app/frequency_order.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace app;

namespace {

CharTable countedTable(const std::string& content) {
  CharTable table;
  buildCharTable(table);
  // Read as unsigned, byte 0xFF counts in row 256; as a negative char it would give row 0.
  for (unsigned char c : content) ++table.row(c + 1).count;
  return table;
}

std::vector<int> codes(const CharTable& table, std::vector<int> rows) {
  std::vector<int> result;
  for (int k : rows) result.push_back(table.row(k).code);
  return result;
}

}  // namespace

TEST(FrequencyOrder, AllZeroCountsEndInTheOrderTheStepsLeave) {
  CharTable table = countedTable("");
  sortByCount(table, 256);
  // Equal counts do not keep code order, and these rows pin where the ties land: the listed codes
  // are (row - 1) XOR 170, so row 1 holds 170 and row 256 holds 255 XOR 170 = 85.
  EXPECT_EQ(codes(table, {1, 2, 3, 4, 5, 6, 7, 8}), (std::vector<int>{170, 171, 168, 169, 174, 175, 172, 173}));
  EXPECT_EQ(codes(table, {256, 255, 254, 253, 252, 251, 250, 249}), (std::vector<int>{85, 84, 87, 86, 81, 80, 83, 82}));
}

TEST(FrequencyOrder, HelloWorldFromTheTop) {
  CharTable table = countedTable("hello world");
  sortByCount(table, 256);
  EXPECT_EQ(codes(table, {256, 255, 254, 253, 252, 251, 250, 249}),
            (std::vector<int>{'l', 'o', 'r', 'w', ' ', 'd', 'e', 'h'}));
  EXPECT_EQ(table.row(256).count, 3);
  EXPECT_EQ(table.row(255).count, 2);
  EXPECT_EQ(table.row(248).count, 0);
}

TEST(FrequencyOrder, RowsTravelWholeAndEndAscending) {
  CharTable table = countedTable(std::string(5, 'z') + std::string(2, 'q') + "\x01");
  sortByCount(table, 256);
  for (int k = 1; k < 256; ++k) EXPECT_LE(table.row(k).count, table.row(k + 1).count);
  EXPECT_EQ(table.row(256).code, 'z');
  EXPECT_EQ(table.row(256).name.view(), "   z   ");
  EXPECT_EQ(table.row(254).name.view(), "  ^A   ");
}

TEST(FrequencyOrder, OneNonZeroCountEndsAsRow256) {
  // Code 85 is the one that ends in row 256 when nothing is counted; the others start in the
  // first, a middle and the last row.
  for (int code : {0, 85, 128, 255}) {
    CharTable table = countedTable(std::string(1, static_cast<char>(code)));
    sortByCount(table, 256);
    EXPECT_EQ(table.row(256).code, code);
  }
}

TEST(FrequencyOrder, ASingleRowAndAnAscendingTableStayAsTheyAre) {
  CharTable single = countedTable("");
  sortByCount(single, 1);
  EXPECT_EQ(single.row(1).code, 0);
  EXPECT_EQ(single.row(2).code, 1);  // rows beyond the count are not touched
  CharTable ascending = countedTable("");
  for (int k = 1; k <= 256; ++k) ascending.row(k).count = k * 3;
  sortByCount(ascending, 256);
  for (int k = 1; k <= 256; ++k) EXPECT_EQ(ascending.row(k).code, k - 1);
}
