#include "app/char_table.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "app/counting_pass.h"
#include "tests/support/console_fixture.h"

using namespace app;

TEST(CharTable, RowKHoldsCodeKMinus1WithCountZeroAndASevenCharacterName) {
  CharTable table;
  for (CharEntry& entry : table.rows) entry = CharEntry{"junk", 9, 77};
  buildCharTable(table);
  for (int k = 1; k <= 256; ++k) {
    EXPECT_EQ(table.row(k).code, k - 1);
    EXPECT_EQ(table.row(k).count, 0);
    ASSERT_EQ(table.row(k).name.length(), 7u) << k;
    for (char c : table.row(k).name.view()) {
      const auto code = static_cast<unsigned char>(c);
      EXPECT_TRUE(code >= 32 && code != 127) << "row " << k;
    }
  }
}

TEST(CharTable, DisplayNames) {
  struct Case {
    int code;
    std::string name;
  };
  const Case cases[] = {
      {0, " Null  "},      {1, "  ^A   "},   {6, "  ^F   "},   {7, " Bell  "},      {8, "BackSp "},
      {9, "  Tab  "},      {10, "LineFd "},  {11, "  ^K   "},  {12, "FormFd "},     {13, " C.Ret."},
      {14, "  ^N   "},     {25, "  ^Y   "},  {26, "  EOF  "},  {27, "Escape "},     {28, "  ^\\   "},
      {29, "  ^]   "},     {30, "  ^^   "},  {31, "  ^_   "},  {32, " Space "},     {33, "   !   "},
      {39, "R.Apos "},     {44, " Comma "},  {45, " Dash  "},  {46, "Period "},     {47, "   /   "},
      {48, "   0   "},     {65, "   A   "},  {94, "   ^   "},  {95, "UnderLn"},     {96, "L.Apos "},
      {97, "   a   "},     {126, "   ~   "}, {127, "RubOut "}, {128, "   \x80   "}, {200, "   \xC8   "},
      {254, "   \xFE   "}, {255, " Blank "},
  };
  CharTable table;
  buildCharTable(table);
  for (const Case& c : cases) EXPECT_EQ(table.row(c.code + 1).name.view(), c.name) << c.code;
}

class CountingPassTest : public ConsoleTest {
 protected:
  // Counts a file of `content` as the driver does, from screen row 1.
  void count(const std::string& content) {
    char path[] = "/tmp/tallox-count-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_EQ(write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
    close(fd);
    std::string dosPath = path;
    std::replace(dosPath.begin(), dosPath.end(), '/', '\\');
    platform::File file;
    platform::openFile(file, dosPath, 1);
    buildCharTable(table);
    bytesLeft = platform::fileSizeOf(file);
    progressInterval = 4096;
    countFileBytes(file, table);
    platform::closeFile(file);
    unlink(path);
  }
  int marksOnScreen() const {
    int marks = 0;
    for (int row = 1; row <= platform::screenHeight; ++row) {
      for (int column = 1; column <= platform::screenWidth; ++column)
        marks += platform::cellAt(column, row).code == 254;
    }
    return marks;
  }
  CharTable table;
};

TEST_F(CountingPassTest, DrawsOneMarkPerFull4096BytesOfEachBlock) {
  struct Case {
    std::size_t size;
    int marks;
  };
  for (const Case& c : {Case{0, 0}, Case{4095, 0}, Case{4096, 1}, Case{16384, 4}, Case{16385, 4}, Case{20480, 5},
                        Case{16384 * 3 + 12287, 14}}) {
    platform::clearScreen();
    count(std::string(c.size, 'x'));
    EXPECT_EQ(marksOnScreen(), c.marks) << c.size;
    EXPECT_EQ(table.row('x' + 1).count, static_cast<std::int64_t>(c.size));
    EXPECT_EQ(bytesLeft, 0);
  }
}

TEST_F(CountingPassTest, CountsEachByteValueOnceInAFileOfAll256) {
  std::string all;
  for (int code = 0; code < 256; ++code) all += static_cast<char>(code);
  count(all);
  for (int k = 1; k <= 256; ++k) EXPECT_EQ(table.row(k).count, 1) << k;
}

TEST_F(CountingPassTest, MarksWrapOntoTheNextRowOfTheWindow) {
  platform::setWindow(1, 5, 80, 25);
  platform::writeText("Reading/Analyzing ");
  count(std::string(4096 * 70, '\0'));
  EXPECT_EQ(rowText(5, 19, 80), std::string(62, '\xFE'));
  EXPECT_EQ(rowText(6, 1, 9), std::string(8, '\xFE') + ' ');
  EXPECT_EQ(table.row(1).count, 4096 * 70);
}
