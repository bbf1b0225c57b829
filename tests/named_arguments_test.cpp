// The DOS form and fitting policy of host paths, the command tail and the
// names it gives.
#include "platform/rules/named_arguments.h"

#include <gtest/gtest.h>

#include "platform/rules/short_string.h"

using namespace platform;

TEST(NamedArguments, AHostSpellingInDosForm) {
  // Blanks go before the cut to eight: "my report" gives "myreport". Cutting first would leave "my
  // repor" and so "myrepor".
  EXPECT_EQ(dosFormOf("docs/my report.text"), "docs\\myreport.tex");
  EXPECT_EQ(dosFormOf("/etc/hostz"), "\\etc\\hostz");
  EXPECT_EQ(dosFormOf("caf\xC3\xA9\tx"), "caf\x82x");
  // The three UTF-8 bytes of one character give a single "?", and the escape byte gives the other.
  EXPECT_EQ(dosFormOf("x\xE2\x97\x8B\x1b[2J"), "x??[2J");  // no control code in the tail
}

TEST(NamedArguments, AFormThatDoesNotFitGivesWayToTheNextSpelling) {
  const std::string long80(80, 'd');  // a component cut to 8, so only a path of many passes 79
  std::string deep;
  // The ten directories take 90 characters once each is cut to "director\", so the deep rows pass
  // 79 characters although the room of 127 would hold them.
  for (int i = 0; i < 10; ++i) deep += "directory/";
  struct Case {
    std::string typed;
    OtherSpellings others;
    // Counts the characters of the DOS form: "docs\a.txt" has 10, so a room of 10 keeps it and 9
    // moves on to the next spelling. An empty spelling in others is passed over.
    std::size_t room;
    std::string passed;
  };
  const Case cases[] = {
      {"docs/a.txt", {"x/a.txt", "a.txt"}, 100, "docs\\a.txt"},
      {"docs/a.txt", {"x/a.txt", "a.txt"}, 10, "docs\\a.txt"},  // just fits the room
      {"docs/a.txt", {"x/a.txt", "a.txt"}, 9, "x\\a.txt"},
      {"docs/a.txt", {"", "a.txt"}, 9, "a.txt"},
      {"docs/a.txt", {"x/a.txt", "a.txt"}, 4, "a.txt"},  // the last component even when the tail cuts it
      {"/" + deep + "report_final.txt", {"b/report_final.txt", "report_final.txt"}, 127, "b\\report_f.txt"},
      {"/" + deep + "report_final.txt", {deep + "report_final.txt", "report_final.txt"}, 127, "report_f.txt"},
      {" ", {"", " "}, 127, "?"},  // blanks alone still make a parameter
  };
  for (const Case& c : cases) EXPECT_EQ(fittingDosForm(c.typed, c.others, c.room), c.passed) << c.typed << c.room;
}

TEST(NamedArguments, TheTailAndTheNamesItsArgumentsGive) {
  const std::vector<std::string> arguments{"/X", "data.txt", "a/b", "my file", "/etc", "/etcz", "missing.txt", ""};
  // The arguments the callback reports as present on the host. This is what separates "/etc",
  // passed on as a path, from "/etcz", left as a switch.
  const std::set<std::string> named{"data.txt", "/etc"};
  std::vector<std::size_t> asked;
  const CommandTail tail = commandTailOf(arguments, "/", [&](std::size_t i) {
    asked.push_back(i);
    return ArgumentOnHost{named.contains(arguments[i]), OtherSpellings{"", arguments[i]}};
  });
  // One blank precedes each argument, so the empty last one shows up as the trailing blank. "a/b"
  // is turned into a path although the host does not have it, since it does not begin with the
  // switch character.
  EXPECT_EQ(tail.text, " /X data.txt a\\b myfile \\etc /etcz missing.txt ");
  // The callback is asked once for each argument, in order, switches and the empty one included.
  EXPECT_EQ(asked, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 6, 7}));
  struct Expected {
    std::size_t argument;
    std::string dosName;
  };
  // Arguments 0 and 5 are switches and 7 is empty, so they give no parameter. The index kept is
  // that of the argument list, not of the parameter list.
  const Expected expected[] = {{1, "DATA.TXT"}, {2, "A\\B"}, {3, "MYFILE"}, {4, "\\ETC"}, {6, "MISSING.TXT"}};
  // Has to stop the test on a mismatch, because the loop below indexes the parameters by the
  // expected count.
  ASSERT_EQ(tail.parameters.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(tail.parameters[i].argument, expected[i].argument);
    EXPECT_EQ(tail.parameters[i].dosName, expected[i].dosName);
  }
  EXPECT_EQ(argumentNamedBy(tail, "DATA.TXT"), 1u);
  EXPECT_EQ(argumentNamedBy(tail, "data.txt"), 1u);  // one DOS name in any case
  EXPECT_EQ(argumentNamedBy(tail, "\\ETC"), 4u);
  EXPECT_EQ(argumentNamedBy(tail, "ETCZ"), std::nullopt);  // a switch names nothing
  EXPECT_EQ(argumentNamedBy(tail, "OTHER.TXT"), std::nullopt);
}

TEST(NamedArguments, TheFirstArgumentWinsAndTheTailEndCutsTheLast) {
  // Each "/s" takes three characters with its blank, so 40 of them leave 7 of the 127 for the name
  // that follows.
  std::vector<std::string> arguments(40, "/s");  // 120 characters of the tail's 127
  arguments.push_back("verylongfilename.text");
  arguments.push_back("never.asked");
  std::size_t asked = 0;
  const CommandTail tail = commandTailOf(arguments, "/", [&](std::size_t i) {
    ++asked;
    return ArgumentOnHost{i >= 40, OtherSpellings{}};
  });
  // The 41st argument takes the text to 133 characters, past the end of the tail, so the one after
  // it is not asked about.
  EXPECT_EQ(asked, 41u);
  EXPECT_EQ(tail.text.substr(120), " verylong.tex");  // the runtime keeps " verylo" of it
  // The text keeps the whole name, but the parameter is recorded under the part that fits: of the
  // 7 characters left one is the blank, which leaves "VERYLO".
  EXPECT_EQ(argumentNamedBy(tail, "VERYLO"), 40u);
  EXPECT_EQ(argumentNamedBy(tail, "VERYLONG.TEX"), std::nullopt);

  // Both names are cut to PHOTO_20.JPG, so the lookup has two candidates and must give the earlier
  // argument.
  const CommandTail twins = commandTailOf({"photo_2024_02.jpg", "photo_2024_01.jpg"}, "/", [](std::size_t) {
    return ArgumentOnHost{true, OtherSpellings{}};
  });
  EXPECT_EQ(argumentNamedBy(twins, "PHOTO_20.JPG"), 0u);
}
