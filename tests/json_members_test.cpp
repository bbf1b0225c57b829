// The members of a flat JSON object as text: numbers past 64 bits kept
// whole, strings past their escapes, and what is no such object refused.
#include "script/json_members.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(JsonMembers, KeepsEachValueAsItsText) {
  script::JsonMembers object;
  ASSERT_TRUE(
      script::readJsonMembers(R"({"file":null,"name":"a \"q\" \\","big":340282366920938463463374607431768211455,)"
                              R"( "x" : -1.5e-3 , "counts":[1,0,22],"fractions":[0.5,null],"empty":[],"ok":true})",
                              object));
  EXPECT_EQ(object["file"], "null");
  EXPECT_EQ(object["name"], R"("a \"q\" \\")");
  EXPECT_EQ(object["big"], "340282366920938463463374607431768211455");
  EXPECT_EQ(object["x"], "-1.5e-3");
  EXPECT_EQ(object["fractions"], "[0.5,null]");
  EXPECT_EQ(object["empty"], "[]");
  EXPECT_EQ(object["ok"], "true");
  EXPECT_EQ(object["missing"], "");
  EXPECT_EQ(object.counts, (std::vector<std::string_view>{"1", "0", "22"}));
  EXPECT_TRUE(script::readJsonMembers("{}", object));
  EXPECT_TRUE(object.members.empty() && object.counts.empty());
}

TEST(JsonMembers, RefusesWhatIsNoFlatObject) {
  for (const char* text : {"", "[1]", R"({"a":1)", R"({"a":1}x)", R"({"a":{"b":1}})", R"({"a":[[1]]})", R"({"a" 1})",
                           R"({"a":"open})", R"({"a":})", R"({"a":1,})", "{a:1}"}) {
    script::JsonMembers object;
    EXPECT_FALSE(script::readJsonMembers(text, object)) << text;
  }
}

// A number's run is read eight bytes at a time: wherever in a word it
// ends, on whatever byte, the token is the run and no more.
TEST(JsonMembers, ANumberIsItsRunOfCharactersWhereverItEnds) {
  const std::string runs[] = {"7",
                              "1234567",
                              "12345678",
                              "123456789",
                              "0.0029962546816479402",
                              "-1.5e-3",
                              "1E+30",
                              "123456789012345678901234567890123456789"};
  for (const std::string& run : runs) {
    for (std::size_t cut = 1; cut <= run.size(); ++cut) {
      const std::string number = run.substr(0, cut);
      script::JsonMembers object;
      const std::string text = R"({"x":)" + number + R"(,"y":[)" + number + "]}";
      ASSERT_TRUE(script::readJsonMembers(text, object)) << number;
      EXPECT_EQ(object["x"], number);
      EXPECT_EQ(object["y"], "[" + number + "]");
      // A byte next to the digits, points and signs in code, or one of
      // them with its high bit set, ends the run where it stands.
      for (const char after : {'/', ':', ',', '*', 'd', '\xb0', '\xb9', '\xae', '\xad', '\x80', '\0'}) {
        const std::string cut = R"({"x":)" + number + after + "0000000000}";
        EXPECT_FALSE(script::readJsonMembers(cut, object)) << number << " then " << int(after);
      }
    }
  }
}

}  // namespace
