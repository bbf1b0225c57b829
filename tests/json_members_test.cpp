// The members of a flat JSON object as text: numbers past 64 bits kept
// whole, strings past their escapes, and what is no such object refused.
#include "script/json_members.h"

#include <gtest/gtest.h>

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

}  // namespace
