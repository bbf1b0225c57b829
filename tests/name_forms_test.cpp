// The forms of a file name in the outputs: readable, and its bytes in
// base64 when it is no UTF-8.
#include "script/name_forms.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "script/messages.h"

TEST(NameForms, ANameThatIsNoUtf8IsReadableAndRecoverable) {
  struct Case {
    std::string name;
    std::string readable;
    std::optional<std::string> base64;
  };
  const Case cases[] = {
      {"notes.txt", "notes.txt", std::nullopt},
      {"caf\xc3\xa9 \xe2\x82\xac", "caf\xc3\xa9 \xe2\x82\xac", std::nullopt},
      {"new\nline\x1b", "new\nline\x1b", std::nullopt},  // control codes are UTF-8; JSON escapes them
      {"\xff", "\xef\xbf\xbd", "/w=="},
      {"a\xfe\xff", "a\xef\xbf\xbd\xef\xbf\xbd", "Yf7/"},
      {"\xc3", "\xef\xbf\xbd", "ww=="},                                  // a cut sequence
      {"\xed\xa0\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd", "7aCA"},  // a surrogate
      {"ab\xc0\xaf", "ab\xef\xbf\xbd\xef\xbf\xbd", "YWLArw=="},          // an overlong "/"
  };
  for (const Case& c : cases) {
    EXPECT_EQ(script::readableName(c.name), c.readable) << script::shownAsTyped(c.name);
    EXPECT_EQ(script::nameBytesInBase64(c.name), c.base64) << script::shownAsTyped(c.name);
  }
}
