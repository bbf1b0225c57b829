// Text the user typed, as standard error shows it on a terminal.
#include "script/messages.h"

#include <gtest/gtest.h>

#include <string>

TEST(Messages, TypedTextReachesATerminalWithItsControlCharactersEscaped) {
  struct Case {
    std::string typed, shown;
  };
  const Case cases[] = {
      {"plain name.txt", "plain name.txt"},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},  // UTF-8 as typed
      {"back\\slash", "back\\slash"},
      {"\x1b[2J\x1b]2;pwned\x07", "\\033[2J\\033]2;pwned\\007"},
      {std::string("a\0b\tc\nd\x7f", 8), "a\\000b\\011c\\012d\\177"},
      {"\xC2\x9B[31m \xC2\x85", "\\x9b[31m \\x85"},             // C1 controls
      {"\x9b[31m \xFF \xC3", "\\x9b[31m \\xff \\xc3"},          // no UTF-8 at all, or cut short
      {"\xC0\xAF \xED\xA0\x80", "\\xc0\\xaf \\xed\\xa0\\x80"},  // overlong, surrogate
  };
  for (const Case& c : cases) EXPECT_EQ(script::shownAsTyped(c.typed), c.shown) << c.shown;
}
