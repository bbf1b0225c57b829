#include "platform/rules/cp437.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Cp437, GlyphTableCorners) {
  struct Case {
    int code;
    char32_t unicode;
  };
  for (const Case& c :
       {Case{0, U' '}, Case{1, U'☺'}, Case{25, U'↓'}, Case{31, U'▼'}, Case{65, U'A'}, Case{127, U'⌂'}, Case{176, U'░'},
        Case{201, U'╔'}, Case{205, U'═'}, Case{225, U'ß'}, Case{254, U'■'}, Case{255, U'\u00A0'}}) {
    EXPECT_EQ(cp437ToUnicode(static_cast<std::uint8_t>(c.code)), c.unicode) << c.code;
  }
  EXPECT_EQ(cp437ToUtf8(205), "═");
  EXPECT_EQ(cp437ToUtf8(27), "←");  // ESC is never sent as a control character
}

TEST(Cp437, EveryUpperCodeRoundTripsThroughUnicode) {
  for (int code = 128; code < 256; ++code) {
    EXPECT_EQ(unicodeToCp437(cp437ToUnicode(static_cast<std::uint8_t>(code))), code);
  }
  EXPECT_FALSE(unicodeToCp437(U'€').has_value());
  EXPECT_FALSE(unicodeToCp437(U'\x1b').has_value());
}

TEST(Cp437, Utf8TextBecomesCp437WithQuestionMarksForTheRest) {
  EXPECT_EQ(utf8ToCp437("caf\xC3\xA9.txt"), "caf\x82.txt");
  EXPECT_EQ(utf8ToCp437("\xE2\x82\xAC"), "?");  // the euro sign is not in CP437
  EXPECT_EQ(utf8ToCp437("a\xFF"
                        "b"),
            "a?b");                                          // not UTF-8 at all
  EXPECT_EQ(utf8ToCp437("\xC3"), "?");                       // cut off in the middle
  EXPECT_EQ(utf8ToCp437("\xC0\xAF"), "??");                  // an overlong form is refused
  EXPECT_EQ(utf8ToCp437("a\tb\x1b[2J\x7f"), "a?b?[2J?");     // control codes never pass
  EXPECT_EQ(utf8ToCp437("\xE2\x97\x8B\xE2\x99\xAA"), "??");  // nor glyphs CP437 shows for them
}

TEST(Cp437, DecodesOneWellFormedUtf8CharacterOrNone) {
  struct Case {
    std::string text;
    std::size_t at, length;
    char32_t character;
  };
  const Case cases[] = {
      {"a", 0, 1, U'a'},
      {"x\xC3\xA9", 1, 2, U'é'},
      {"\xE2\x82\xAC", 0, 3, U'€'},
      {"\xF0\x9F\x98\x80", 0, 4, U'\U0001F600'},
      {"\xC3", 0, 0, 0},              // cut off
      {"\xC0\xAF", 0, 0, 0},          // overlong
      {"\xE0\x80\xAF", 0, 0, 0},      // overlong, three bytes
      {"\xED\xA0\x80", 0, 0, 0},      // a surrogate
      {"\xF4\x90\x80\x80", 0, 0, 0},  // past U+10FFFF
      {"\xC3(", 0, 0, 0},             // no continuation byte
      {"\x80", 0, 0, 0},              // a continuation byte alone
  };
  for (const Case& c : cases) {
    char32_t character = 0;
    EXPECT_EQ(platform::decodeUtf8(c.text, c.at, character), c.length) << c.text;
    if (c.length > 0) {
      EXPECT_EQ(character, c.character) << c.text;
    }
  }
}
