#include "app/views.h"

#include <gtest/gtest.h>

#include <utility>

#include "app/char_table.h"
#include "platform/pc_console.h"
#include "tests/support/console_fixture.h"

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

namespace {

class ViewsTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    platform::setWindow(1, 5, 80, 25);  // as the driver leaves it for the views
  }
};

// A code table with one count, and its frequency order, where the
// counted code comes last.
void tablesCounting(std::uint8_t code, std::int64_t count, app::CharTable& codeTable, app::CharTable& sortedTable) {
  app::buildCharTable(codeTable);
  codeTable.row(code + 1).count = count;
  sortedTable = codeTable;
  std::swap(sortedTable.row(code + 1), sortedTable.row(256));
}

}  // namespace

// Each view reads the tables it was handed, and so do the line writers
// after it, whichever view ran before.
TEST_F(ViewsTest, EveryViewWritesItsLinesFromTheTablesItWasHanded) {
  app::CharTable firstCodes, firstSorted, secondCodes, secondSorted;
  tablesCounting('A', 5, firstCodes, firstSorted);
  tablesCounting('B', 7, secondCodes, secondSorted);
  app::showSingleView(firstCodes, firstSorted, app::viewByFrequency);
  // Count, 5 spaces, the 7-character name, 5 spaces, code; the first data row is the window's third.
  EXPECT_EQ(rowText(7, 1, 28), "       5" + std::string(5, ' ') + "   A   " + std::string(5, ' ') + " 65");
  typeKeys("\x1b");  // ends the combined view at its first page
  app::showBothView(secondCodes, secondSorted);
  EXPECT_EQ(rowText(7, 1, 28), "       7" + std::string(5, ' ') + "   B   " + std::string(5, ' ') + " 66");
  platform::clearScreen();
  app::writeFrequencyRow(256);
  app::writeCodeRow(67);
  EXPECT_EQ(rowText(5, 1, 28), "       7" + std::string(5, ' ') + "   B   " + std::string(5, ' ') + " 66");
  EXPECT_EQ(rowText(6, 1, 33), "     66" + std::string(8, ' ') + "   B   " + std::string(3, ' ') + "       7");
}
