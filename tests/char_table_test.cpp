/*
 * Checks the table that buildCharTable fills, in which row k, counted from 1, describes character
 * code k - 1. One test walks all 256 rows for code, count and a name of fixed width without
 * control characters; the other compares chosen names letter by letter, padding included.
 */
#include "app/char_table.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/console_fixture.h"

using namespace app;

TEST(CharTable, RowKHoldsCodeKMinus1WithCountZeroAndASevenCharacterName) {
  CharTable table;
  // Junk in each field beforehand shows that building overwrites old contents instead of relying
  // on a fresh table.
  for (CharEntry& entry : table.rows) entry = CharEntry{"junk", 9, 77};
  buildCharTable(table);
  for (int k = 1; k <= 256; ++k) {
    EXPECT_EQ(table.row(k).code, k - 1);
    EXPECT_EQ(table.row(k).count, 0);
    ASSERT_EQ(table.row(k).name.length(), 7u) << k;
    for (char c : table.row(k).name.view()) {
      // Where char is signed, codes from 128 up would be negative and fail the comparison with 32.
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
  // Control codes without a name of their own show a caret and the character 64 places up: 1 gives
  // ^A, 28 gives ^\.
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
