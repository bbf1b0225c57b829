/*
 * Draws the three-row title banner on the test console and compares the cells read back, both
 * characters and attributes. The records are built scrambled, as the drawing code expects them,
 * and a shared draw step checks the blank margin and the final cursor position each time. Further
 * tests cover the scrambling and the left padding by themselves, without a console.
 */
#include "console/title_banner.h"

#include "tests/support/console_fixture.h"

using namespace console;
using platform::ShortString;

namespace {

// Descrambling is its own inverse, so applying it to plain text gives the stored form. The key has
// to be the one the banner is drawn with, or the rows would come out garbled.
ShortString<255> scrambled(const std::string& plain) { return descramble(ShortString<255>(plain), productKey); }

ProductInfo recordOf(const std::string& name, const std::string& version, const std::string& date,
                     const std::string& line1, const std::string& line2, const std::string& line3,
                     const std::string& line4) {
  return ProductInfo{scrambled(name),  scrambled(version), scrambled(date),  scrambled(line1),
                     scrambled(line2), scrambled(line3),   scrambled(line4), {}};
}

const char H = '\xCD';  // the double horizontal line

}  // namespace

class TitleBannerTest : public ConsoleTest {
 protected:
  // Every drawing has to leave columns 79 and 80 blank and the cursor at the start of row 4, just
  // below the banner, so these checks sit here and not in each test.
  void draw(const ProductInfo& info) {
    drawTitleBanner(info);
    for (int row = 1; row <= 3; ++row) {
      EXPECT_EQ(rowText(row, 79, 80), "  ") << "columns 79 and 80 stay blank, row " << row;
    }
    EXPECT_EQ(platform::cursorColumn(), 1);
    EXPECT_EQ(platform::cursorRow(), 4);
  }
  std::string row(int r) const { return rowText(r, 1, 78); }
};

TEST_F(TitleBannerTest, EdgeLengthsKeepEveryRowAt78Characters) {
  struct Case {
    ProductInfo info;
    std::string top, middle, bottom;
  };
  const std::string s60(60, 's');
  // The fill takes up what the texts leave of 78 columns. In the first case's top row that is 12
  // for the corner and name, 2 of fill, a blank, 60 for line4 and 3 for the end. The bottom row
  // shows line3 when there is one and line1 otherwise, so the third case has "blinks" and not
  // "shown".
  const Case cases[] = {
      {recordOf("ABCDEFGH", "1.0", "DATE", "one", "two", "", s60),
       std::string("\xC9\xCD ABCDEFGH ") + std::string(2, H) + " " + s60 + " \xCD\xBB",
       std::string("\xBA  V1.0     two") + std::string(62, ' ') + "\xBA",
       std::string("\xC8\xCD DATE ") + std::string(63, H) + " one \xCD\xBC"},
      {recordOf("T", "12.3", "D", "", s60, "", ""), std::string("\xC9\xCD T ") + std::string(69, H) + "  \xCD\xBB",
       std::string("\xBA  V12.3     ") + s60 + std::string(4, ' ') + "\xBA",
       std::string("\xC8\xCD D ") + std::string(69, H) + "  \xCD\xBC"},
      {recordOf("", "", "12345678", "shown", "", "blinks", "x"),
       std::string("\xC9\xCD  ") + std::string(69, H) + " x \xCD\xBB",
       std::string("\xBA  V     ") + std::string(68, ' ') + "\xBA",
       std::string("\xC8\xCD 12345678 ") + std::string(56, H) + " blinks \xCD\xBC"},
  };
  for (const Case& c : cases) {
    // Clears the case before, whose characters could otherwise pass for this one's.
    platform::clearScreen();
    draw(c.info);
    EXPECT_EQ(row(1), c.top);
    EXPECT_EQ(row(2), c.middle);
    EXPECT_EQ(row(3), c.bottom);
  }
}

TEST_F(TitleBannerTest, Line3BlinksAndTheAttributeIsTheSameAfterwards) {
  platform::textAttribute = 0x1E;
  draw(recordOf("N", "1", "D", "hidden", "", "LINE3", ""));
  // 78 - 3 - 5 + 1 is 71, so the five characters fill columns 71 to 75 and the row's end fills 76
  // to 78.
  const int start = 78 - 3 - 5 + 1;  // line3 stands just before " =+"
  EXPECT_EQ(rowText(3, start, start + 4), "LINE3");
  EXPECT_EQ(attributeAt(start - 1, 3), 0x1E);
  // Blinking is bit 7 of the attribute: 0x1E with 0x80 added is 0x9E, the colours unchanged.
  for (int column = start; column < start + 5; ++column) EXPECT_EQ(attributeAt(column, 3), 0x9E);
  EXPECT_EQ(attributeAt(start + 5, 3), 0x1E);
  EXPECT_EQ(platform::textAttribute, 0x1E);
}

TEST_F(TitleBannerTest, AnAlreadyBlinkingAttributeShowsLine3Steady) {
  platform::textAttribute = 0x87;
  draw(recordOf("N", "1", "D", "", "", "STEADY", ""));
  // The blink bit is flipped, not set: 0x87 becomes 0x07, so line3 still stands out from the
  // blinking rest. The column is 70, the S of STEADY.
  EXPECT_EQ(attributeAt(78 - 3 - 6 + 1, 3), 0x07);
  EXPECT_EQ(attributeAt(1, 3), 0x87);
  EXPECT_EQ(platform::textAttribute, 0x87);
}

TEST_F(TitleBannerTest, TheProgramsOwnRecordDrawsAndHoldsNoPlainText) {
  draw(productInfo);
  EXPECT_NE(row(1).find(" TALLOX "), std::string::npos);
  // Takes the record's raw bytes, so the search covers all its fields as they lie in memory.
  const std::string stored(reinterpret_cast<const char*>(&productInfo), sizeof productInfo);
  EXPECT_EQ(stored.find("TALLOX"), std::string::npos);
  EXPECT_EQ(stored.find("byte"), std::string::npos);
}

TEST(Descramble, IsItsOwnInverseAndPairsPositionsWithTheKeyShiftedByOne) {
  const ShortString<255> key("ABCDEFGHIJKL");
  EXPECT_EQ(descramble("", key).length(), 0u);
  // Zero bytes come out as the key characters they were paired with, which makes the pairing
  // visible. With 12 key characters, position 1 meets key position 2 and position 11 meets 12.
  const ShortString<255> text(std::string(13, '\0'));
  const ShortString<255> result = descramble(text, key);
  EXPECT_EQ(result.at(1), 'B');
  EXPECT_EQ(result.at(11), 'L');
  EXPECT_EQ(result.at(12), 'A');  // position 12 pairs with key position 1
  EXPECT_EQ(result.at(13), 'B');  // position 13 with key position 2
  // At 36 characters the text runs through the key three times.
  const ShortString<255> plain("Any text at all, longer than the key");
  EXPECT_EQ(descramble(descramble(plain, key), key).view(), plain.view());
}

TEST(PadLeft, FillsUpToTheWidthAndNeverCuts) {
  struct Case {
    const char* text;
    int width;
    const char* result;
  };
  // The width is a least length: "ab" to 5 gets three fill characters, while "abcd" to 3 stays
  // whole.
  for (const Case& c : {Case{"abc", 3, "abc"}, Case{"abcd", 3, "abcd"}, Case{"ab", 0, "ab"}, Case{"ab", 5, "***ab"},
                        Case{"", 2, "**"}}) {
    EXPECT_EQ(padLeft(c.text, '*', static_cast<std::uint8_t>(c.width)).view(), c.result);
  }
}
