// What the DOS program tells the script front: its product line and the
// plain display names.
#include "app/script_facts.h"

#include <gtest/gtest.h>

TEST(ScriptFacts, TheProductLineIsTheProductRecordsNameVersionAndDate) {
  EXPECT_EQ(app::scriptFacts().product, "TALLOX 1.0 (20.12.26)");
}

TEST(ScriptFacts, NamesLoseTheirPaddingAndAreUtf8) {
  struct Case {
    int code;
    std::string name;
  };
  // Control codes are a caret and the character 64 higher, so 28 gives 92, the backslash; 13 has a
  // name of its own instead. Codes from 128 up are given as UTF-8 text, so a name may take several
  // bytes.
  const Case cases[] = {
      {0, "Null"}, {1, "^A"},     {13, "C.Ret."}, {28, "^\\"},     {32, "Space"},
      {34, "\""},  {44, "Comma"}, {65, "A"},      {95, "UnderLn"}, {127, "RubOut"},
      {128, "Ç"},  {176, "░"},    {205, "═"},     {254, "■"},      {255, "Blank"},
  };
  const script::ProgramFacts facts = app::scriptFacts();
  for (const Case& c : cases) {
    EXPECT_EQ(app::plainDisplayName(static_cast<std::uint8_t>(c.code)), c.name) << c.code;
    // The table handed to the script front must agree with the function, code by code.
    EXPECT_EQ(facts.names[static_cast<std::size_t>(c.code)], c.name) << c.code;
  }
}
