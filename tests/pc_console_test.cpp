/*
 * Checks the emulated text console: output, clearing and cursor moves inside a window, then key
 * and line input. setWindow, rowText and attributeAt count in whole-screen cells, while
 * moveCursor, cursorColumn and cursorRow count from the window's top left corner. The window,
 * cursor and textAttribute are shared state, so each check depends on the calls before it.
 */
#include "tests/support/console_fixture.h"

using namespace platform;

TEST_F(ConsoleTest, OutputWrapsAtTheWindowsRightEdgeAndScrollsOnlyTheWindow) {
  writeText("outside");
  setWindow(11, 3, 20, 5);
  textAttribute = 0x1E;
  // These 33 characters need four rows of ten but the window has three, so it scrolls once, loses
  // the digits and ends with xyz on the last row.
  writeText("0123456789abcdefghijABCDEFGHIJxyz");
  EXPECT_EQ(rowText(1, 1, 7), "outside");  // above the window: untouched
  EXPECT_EQ(rowText(3, 11, 20), "abcdefghij");
  EXPECT_EQ(rowText(4, 11, 20), "ABCDEFGHIJ");
  EXPECT_EQ(rowText(5, 11, 20), "xyz       ");
  EXPECT_EQ(attributeAt(14, 5), 0x1E);  // the row scrolled in is blank in the current attribute
  EXPECT_EQ(rowText(3, 1, 10), std::string(10, ' '));
  EXPECT_EQ(rowText(3, 21, 30), std::string(10, ' '));
  EXPECT_EQ(cursorColumn(), 4);
  EXPECT_EQ(cursorRow(), 3);
}

TEST_F(ConsoleTest, ControlCharactersMoveTheCursor) {
  setWindow(5, 2, 30, 10);
  // The carriage return goes to the window's column 1, which is screen column 5, so X replaces the
  // a.
  writeText("abc\rX");
  EXPECT_EQ(rowText(2, 5, 7), "Xbc");
  writeText("\n");
  EXPECT_EQ(cursorRow(), 2);  // a line feed keeps the column
  EXPECT_EQ(cursorColumn(), 2);
  writeText("\b\b\bY\a");
  EXPECT_EQ(cursorColumn(), 2);  // backspace stops at column 1; the bell writes nothing
  EXPECT_EQ(rowText(3, 5, 6), "Y ");
}

TEST_F(ConsoleTest, SetWindowRefusesBadRectangles) {
  setWindow(1, 5, 80, 25);
  struct Rect {
    int left, top, right, bottom;
  };
  // No rectangle here has its top at 5, so a top that is still 5 shows the call changed nothing.
  for (const Rect& r : {Rect{0, 1, 80, 25}, Rect{1, 0, 80, 25}, Rect{1, 1, 81, 25}, Rect{1, 1, 80, 26},
                        Rect{10, 1, 9, 25}, Rect{1, 10, 80, 9}}) {
    setWindow(r.left, r.top, r.right, r.bottom);
    const Window w = currentWindow();
    EXPECT_EQ(w.top, 5) << r.left << " " << r.top << " " << r.right << " " << r.bottom;
    EXPECT_EQ(w.bottom, 25);
  }
  setWindow(3, 4, 3, 4);  // one cell is a valid window
  EXPECT_EQ(currentWindow().left, 3);
}

TEST_F(ConsoleTest, ClearingUsesTheCurrentAttribute) {
  writeText("hello world");
  moveCursor(6, 1);
  textAttribute = 0x4F;
  clearToLineEnd();
  EXPECT_EQ(rowText(1, 1, 11), "hello      ");
  EXPECT_EQ(attributeAt(5, 1), 0x07);
  EXPECT_EQ(attributeAt(6, 1), 0x4F);
  EXPECT_EQ(attributeAt(80, 1), 0x4F);
  EXPECT_EQ(cursorColumn(), 6);  // clearing leaves the cursor
  // The window covers columns 2 and 3 only, so column 4 must keep its old attribute.
  setWindow(2, 2, 3, 3);
  textAttribute = 0x21;
  clearScreen();
  EXPECT_EQ(attributeAt(2, 2), 0x21);
  EXPECT_EQ(attributeAt(4, 2), 0x07);
  EXPECT_EQ(cursorColumn(), 1);
  EXPECT_EQ(cursorRow(), 1);
}

TEST_F(ConsoleTest, MoveCursorIgnoresPositionsOutsideTheWindow) {
  // Rows 5 to 25 make 21 window rows, so row 22 is the first one outside.
  setWindow(1, 5, 80, 25);
  moveCursor(3, 4);
  for (const auto& [column, row] : {std::pair{0, 1}, {1, 0}, {81, 1}, {1, 22}}) {
    moveCursor(column, row);
    EXPECT_EQ(cursorColumn(), 3);
    EXPECT_EQ(cursorRow(), 4);
  }
  moveCursor(80, 21);
  EXPECT_EQ(cursorColumn(), 80);
  EXPECT_EQ(cursorRow(), 21);
}

TEST_F(ConsoleTest, IntegersAreRightAlignedAndIntensityIsBit3) {
  writeInteger(-42, 6);
  // A number wider than its field is written in full, not cut.
  writeInteger(1234567, 2);
  EXPECT_EQ(rowText(1, 1, 13), "   -421234567");
  textAttribute = 0x17;
  highIntensity();
  EXPECT_EQ(textAttribute, 0x1F);
  lowIntensity();
  EXPECT_EQ(textAttribute, 0x17);
}

TEST_F(ConsoleTest, WaitKeyGivesExtendedKeysInTwoParts) {
  typeKeys("x\x1b[19~");
  EXPECT_EQ(waitKey(), 'x');
  // The 0 announces that the next value is a key code and not a character.
  EXPECT_EQ(waitKey(), 0);
  EXPECT_EQ(waitKey(), 66);  // F8
  EXPECT_EQ(waitKey(), 27);  // the end of the input reads as Escape
  EXPECT_TRUE(keyInputEnded());
}

TEST_F(ConsoleTest, ReadLineEditsAndEchoes) {
  // The literal is split because \x7fd would be read as one hex escape. The delete removes the c
  // and the arrow key adds nothing, which leaves abde.
  typeKeys(
      "abc\x7f"
      "d\x1b[Ae\r");
  EXPECT_EQ(readLine().view(), "abde");
  EXPECT_EQ(rowText(1, 1, 6), "abde  ");
  EXPECT_EQ(cursorRow(), 2);
  typeKeys("junk\x1bok\r");  // Escape (not followed by [ or O) erases the whole line
  EXPECT_EQ(readLine().view(), "ok");
  // Characters past the 126th are dropped, and Enter still ends the line.
  typeKeys(std::string(200, 'z') + "\r");
  EXPECT_EQ(readLine().length(), 126u);
}

TEST_F(ConsoleTest, ReadLineEndsWhenTheKeyInputEnds) {
  // With no Enter typed, the end of the input finishes the line and keeps its text.
  typeKeys("partial");
  EXPECT_EQ(readLine().view(), "partial");
  EXPECT_TRUE(keyInputEnded());
}
