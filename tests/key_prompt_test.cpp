/*
 * Types keys ahead, runs the prompt on the fixture's screen, then checks the returned code, what
 * is left on the row and where the cursor stands.
 */
#include "console/key_prompt.h"

#include "tests/support/console_fixture.h"

using console::keyPrompt;
using platform::textAttribute;

class KeyPromptTest : public ConsoleTest {};

// Down gives 80 and F7 gives 65, the same numbers as plain P and A, so the result alone cannot
// tell them apart.
TEST_F(KeyPromptTest, ExtendedKeysGiveTheirSecondCode) {
  typeKeys("P\x1b[B\x1b[18~A\x03");
  for (int expected : {int{'P'}, 80, 65, int{'A'}, 3}) EXPECT_EQ(keyPrompt(1, 1, 'r', "?"), expected);
}

// The unclosed toggle leaves the highlight on, yet the blanks from column 11 to 80 must carry
// 0x1E.
TEST_F(KeyPromptTest, ClearsItsRowFromItsStartInTheEntryAttribute) {
  platform::writeText("keep this text........................................");
  textAttribute = 0x1E;
  typeKeys("k");
  EXPECT_EQ(keyPrompt(11, 1, 'r', "\\!left on"), 'k');
  EXPECT_EQ(rowText(1, 1, 10), "keep this ");
  EXPECT_EQ(rowText(1, 11, 80), std::string(70, ' '));
  EXPECT_EQ(attributeAt(11, 1), 0x1E);
  EXPECT_EQ(attributeAt(80, 1), 0x1E);
  EXPECT_EQ(platform::cursorColumn(), 11);
  EXPECT_EQ(platform::cursorRow(), 1);
}

TEST_F(KeyPromptTest, LineBreaksInThePromptLeaveTheRowsBelow) {
  typeKeys(" ");
  keyPrompt(1, 2, 'r', "first\\@second");
  EXPECT_EQ(rowText(2, 1, 5), "     ");
  EXPECT_EQ(rowText(3, 1, 6), "second");
}

TEST_F(KeyPromptTest, AtTheCursorWithZeroesAndOutsideTheWindowWhereverTheCursorIs) {
  platform::moveCursor(4, 6);
  typeKeys("ab");
  keyPrompt(0, 0, 'r', "xy");
  EXPECT_EQ(rowText(6, 4, 5), "  ");
  EXPECT_EQ(platform::cursorColumn(), 4);
  platform::setWindow(1, 1, 40, 10);
  platform::moveCursor(2, 3);
  // Column 60, row 20 lies outside the 40 by 10 window, so the cursor stays at 2, 3.
  keyPrompt(60, 20, 'r', "stays");
  EXPECT_EQ(rowText(3, 2, 6), "stays");  // clearing started where the text ended
}
