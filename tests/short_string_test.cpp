/*
 * Exercises strings of a fixed capacity, which cut what does not fit without reporting it.
 * Positions count from 1, and 0 means not found. Ranges that reach past the end are clipped, and
 * those that start there select nothing. The last two tests cover separate helpers, for upper case
 * and for padded numbers.
 */
#include "platform/rules/short_string.h"

#include <gtest/gtest.h>

#include <string>

using platform::numberToText;
using platform::ShortString;

TEST(ShortString, AssignKeepsTheFirstNCharacters) {
  ShortString<7> name("abcdefghij");
  EXPECT_EQ(name.view(), "abcdefg");
  name = ShortString<255>(std::string(200, 'x'));
  EXPECT_EQ(name.length(), 7u);
}

TEST(ShortString, JoiningKeepsAtMost255Characters) {
  const ShortString<255> a(std::string(200, 'a'));
  const ShortString<127> b(std::string(100, 'b'));
  const ShortString<255> joined = a + b;
  // 200 and 100 characters would make 300; the first 255 stay, so the last 45 of b are lost.
  // Position 201 is the first b.
  EXPECT_EQ(joined.length(), 255u);
  EXPECT_EQ(joined.at(200), 'a');
  EXPECT_EQ(joined.at(201), 'b');
  ShortString<3> small("ab");
  small.append("cdef");
  EXPECT_EQ(small.view(), "abc");
}

TEST(ShortString, CopyClipsToWhatIsThere) {
  const ShortString<20> text("hello");
  EXPECT_EQ(text.copy(2, 3).view(), "ell");
  EXPECT_EQ(text.copy(4, 100).view(), "lo");
  EXPECT_EQ(text.copy(6, 1).view(), "");
  EXPECT_EQ(text.copy(200, 5).view(), "");
}

TEST(ShortString, EraseHasNoEffectForCountZeroOrStartBeyondTheEnd) {
  struct Case {
    std::size_t start, count;
    const char* expected;
  };
  // Start 4 with count 50 removes only the two characters that exist from there, leaving "hel".
  for (const Case& c :
       {Case{2, 2, "hlo"}, Case{1, 0, "hello"}, Case{6, 1, "hello"}, Case{4, 50, "hel"}, Case{1, 5, ""}}) {
    ShortString<20> text("hello");
    text.erase(c.start, c.count);
    EXPECT_EQ(text.view(), c.expected) << c.start << "," << c.count;
  }
}

TEST(ShortString, PositionIsZeroWhenAbsent) {
  const ShortString<20> text("a.b.c");
  EXPECT_EQ(text.pos("."), 2u);
  EXPECT_EQ(text.pos("b.c"), 3u);
  EXPECT_EQ(text.pos("x"), 0u);
}

TEST(Upcase, ChangesOnlyTheLettersAToZ) {
  // Runs through all byte values, so letters beyond ASCII are shown to stay as they are.
  for (int code = 0; code < 256; ++code) {
    const char c = static_cast<char>(code);
    const char expected = (code >= 97 && code <= 122) ? static_cast<char>(code - 32) : c;
    EXPECT_EQ(platform::upcase(c), expected) << code;
  }
}

TEST(NumberToText, RightAlignsAndNeverCuts) {
  EXPECT_EQ(numberToText(42, 8), "      42");
  EXPECT_EQ(numberToText(-7, 3), " -7");
  EXPECT_EQ(numberToText(123456789, 3), "123456789");
  EXPECT_EQ(numberToText(0), "0");
  // 5368709120 is 5 * 2^30, too large for 32 bits.
  EXPECT_EQ(numberToText(5368709120LL), "5368709120");
}
