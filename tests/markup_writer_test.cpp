/*
 * Writes marked-up text to the fixture's screen and compares characters and attributes cell by
 * cell. In the markup, \! switches the highlight on or off and \@ breaks the line, while the
 * method letter picks the kind of highlight. The global textAttribute supplies the starting
 * colours and must hold them again afterwards.
 */
#include "console/markup_writer.h"

#include "console/attributes.h"
#include "tests/support/console_fixture.h"

using namespace console;
using platform::textAttribute;

namespace {

struct Expected {
  std::string text;  // the cells from the start position
  // May be shorter than the text; only the cells listed here are compared.
  std::vector<std::uint8_t> attributes;
};

}  // namespace

class MarkupWriterTest : public ConsoleTest {
 protected:
  void TearDown() override {
    // The segment is a global that outlives a test, so a monochrome setting would change the
    // highlights of later ones.
    videoSegment = colourVideoSegment;
    ConsoleTest::TearDown();
  }
  void expectRow(int row, int column, const Expected& expected) {
    EXPECT_EQ(rowText(row, column, column + static_cast<int>(expected.text.size()) - 1), expected.text);
    for (std::size_t i = 0; i < expected.attributes.size(); ++i) {
      EXPECT_EQ(attributeAt(column + static_cast<int>(i), row), expected.attributes[i]) << "cell " << i;
    }
  }
};

TEST_F(MarkupWriterTest, ScansEachSequenceAsItsTableSays) {
  struct Case {
    const char* markup;
    char method;
    std::uint8_t entry;
    Expected cells;
  };
  // Method r swaps the colours and drops the bright bit: 0x1E, yellow on blue, becomes 0x61.
  // Method H sets the bright bit and the closing toggle clears it, so text after it on 0x0F ends
  // at 0x07, not at the entry value.
  const Case cases[] = {
      {"\\! ESC\\!-exit", 'r', 0x07, {" ESC-exit ", {0x70, 0x70, 0x70, 0x70, 7, 7, 7, 7, 7, 7}}},
      {"a\\!b\\!c\\!d", 'r', 0x1E, {"abcd", {0x1E, 0x61, 0x1E, 0x61}}},  // odd count: on to the end
      {"\\x", 'r', 0x07, {"\\x", {7, 7}}},
      {"\\\\!y", 'r', 0x07, {"\\y", {7, 0x70}}},  // one backslash written, then the toggle
      {"end\\", 'r', 0x07, {"end\\", {7, 7, 7, 7}}},
      {"a\\!b\\!c", 'H', 0x0F, {"abc", {0x0F, 0x0F, 0x07}}},  // intensity on a bright attribute
      {"a\\!b\\!c", 'h', 0x17, {"abc", {0x17, 0x1F, 0x17}}},
      {"", 'r', 0x07, {"   ", {7, 7, 7}}},
  };
  for (const Case& c : cases) {
    textAttribute = 0x07;
    // Cleared under 0x07, so cells the writer leaves alone read as 7 whatever the case's entry
    // attribute.
    platform::clearScreen();
    textAttribute = c.entry;
    writeMarkup(5, 3, c.method, c.markup);
    expectRow(3, 5, c.cells);
    EXPECT_EQ(textAttribute, c.entry) << c.markup;
  }
}

TEST_F(MarkupWriterTest, ColumnAndRowZeroAreTheCursorsAndAnEmptyTextOnlyMoves) {
  platform::moveCursor(7, 9);
  writeMarkup(0, 0, 'r', "x");
  EXPECT_EQ(rowText(9, 7, 7), "x");
  writeMarkup(3, 0, 'r', "");
  EXPECT_EQ(platform::cursorColumn(), 3);
  EXPECT_EQ(platform::cursorRow(), 9);
}

TEST_F(MarkupWriterTest, LineBreakGoesToTheWindowsLeftColumnAndScrollsHighlighted) {
  // Positions count from the window's corner: column 6, row 3 is screen column 16, row 7, the
  // bottom row.
  platform::setWindow(11, 5, 40, 7);
  writeMarkup(6, 3, 'r', "ab\\!c\\@de");
  EXPECT_EQ(rowText(6, 16, 18), "abc");  // scrolled up from the bottom row
  EXPECT_EQ(rowText(7, 11, 12), "de");
  EXPECT_EQ(attributeAt(11, 7), 0x70);
  EXPECT_EQ(attributeAt(40, 7), 0x70);  // the new row is blank in the highlight
  EXPECT_EQ(attributeAt(17, 6), 0x07);
  EXPECT_EQ(attributeAt(18, 6), 0x70);
  EXPECT_EQ(textAttribute, 0x07);
}

TEST_F(MarkupWriterTest, AMonochromeAdapterAlwaysGetsReverseVideo) {
  videoSegment = monochromeVideoSegment;
  // On colour, H would give x 0x0F.
  writeMarkup(1, 1, 'H', "\\!x\\!y");
  EXPECT_EQ(attributeAt(1, 1), 0x70);
  EXPECT_EQ(attributeAt(2, 1), 0x07);
}

TEST_F(MarkupWriterTest, AFullLengthTextIsWrittenWhole) {
  // 255 characters fill three rows of 80 and 15 cells of the fourth.
  const std::string text(255, 'm');
  writeMarkup(1, 1, 'r', platform::ShortString<255>(text));
  EXPECT_EQ(rowText(1) + rowText(2) + rowText(3) + rowText(4, 1, 15), text);
}
