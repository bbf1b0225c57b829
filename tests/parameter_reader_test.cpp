/*
 * Drives readParameter against a simulated command tail and checks both the word returned and what
 * stays in commandTail. A successful call cuts one ordinary parameter or one switch out of that
 * shared tail, so later results depend on earlier calls. When the tail holds no match, a non-empty
 * prompt takes the question to the emulated screen and keyboard.
 */
#include "cmdline/parameter_reader.h"

#include "platform/runtime.h"
#include "tests/support/console_fixture.h"

using cmdline::commandTail;
using cmdline::readParameter;

class ParameterReaderTest : public ConsoleTest {
 protected:
  void startWith(const std::string& tail) {
    platform::setCommandTail(tail);
    // While this flag is set, readParameter keeps the tail it already has, so a second startWith
    // in one test would have no effect.
    cmdline::tailCopied = false;
    commandTail = "";
  }
};

TEST_F(ParameterReaderTest, TakesOrdinaryParametersAndSwitchesInTurn) {
  startWith(" /X data.txt /Y more");
  struct Call {
    bool wantSwitch;
    const char* result;
    const char* tailAfter;
  };
  // Only the word is cut and the spaces around it stay, so taking data.txt leaves two spaces
  // between /X and /Y.
  for (const Call& call :
       {Call{false, "data.txt", " /X  /Y more"}, Call{true, "/X", "   /Y more"}, Call{false, "more", "   /Y "},
        Call{true, "/Y", "    "}, Call{false, "", "    "}, Call{true, "", "    "}}) {
    EXPECT_EQ(readParameter("", "", call.wantSwitch).view(), call.result);
    EXPECT_EQ(commandTail.view(), call.tailAfter);
  }
}

TEST_F(ParameterReaderTest, DelimitersAndSwitchMarks) {
  struct Case {
    const char* tail;
    bool firstWantsSwitch;
    const char* first;
    const char* second;  // the other kind, asked next
    const char* tailAfter;
  };
  // A slash ends the word before it, so a/b gives a, then /b. A slash with no word right behind it
  // is no switch: x//y yields /y and leaves the first slash.
  const Case cases[] = {
      {"/A data", false, "data", "/A", " "},   {" a/b", false, "a", "/b", " "},
      {" x//y", false, "x", "/y", " /"},       {" / x", true, "", "x", " / "},
      {" a,b;c=d", false, "a,b;c=d", "", " "}, {"\ttab\tsep", false, "tab", "", "\t\tsep"},
      {" /X", false, "", "/X", " "},           {"", false, "", "", ""},
  };
  for (const Case& c : cases) {
    startWith(c.tail);
    EXPECT_EQ(readParameter("", "", c.firstWantsSwitch).view(), c.first) << c.tail;
    EXPECT_EQ(readParameter("", "", !c.firstWantsSwitch).view(), c.second) << c.tail;
    EXPECT_EQ(commandTail.view(), c.tailAfter) << c.tail;
  }
}

TEST_F(ParameterReaderTest, TheTailIsReadOnceAndCutTo127) {
  // The leading space counts toward the 127, which leaves 126 characters for the word.
  startWith(" " + std::string(200, 'p'));
  EXPECT_EQ(readParameter("", "", false).length(), 126u);
  platform::setCommandTail(" later");
  EXPECT_EQ(readParameter("", "", false).view(), "");
}

TEST_F(ParameterReaderTest, PromptShowsTheDefaultWithBrightBrackets) {
  startWith("");
  platform::textAttribute = 0x0F;
  typeKeys("\r");
  EXPECT_EQ(readParameter("Input file: ", "DATA.TXT", false).view(), "DATA.TXT");
  EXPECT_EQ(rowText(1, 1, 23), "Input file: [DATA.TXT] ");
  // The prompt fills columns 1 to 12 and the bracket 13, so the dim default covers 14 to 21.
  const std::uint8_t expected[] = {0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F,
                                   0x0F, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x0F, 0x0F};
  for (int column = 1; column <= 23; ++column) EXPECT_EQ(attributeAt(column, 1), expected[column - 1]) << column;
  EXPECT_EQ(platform::textAttribute, 0x07);  // intensity stays cleared
}

TEST_F(ParameterReaderTest, ARequiredAnswerAsksAgainAndKeepsTheRestOfTheLine) {
  startWith(" /Q");
  // The default "/" makes an answer required, so the bare Enter brings a second prompt. The typed
  // line goes in front of the leftover " /Q", hence /V comes out before /Q.
  typeKeys("\r  /V a.txt b.txt\r");
  EXPECT_EQ(readParameter("Input file: ", "/", false).view(), "a.txt");
  EXPECT_EQ(commandTail.view(), "  /V  b.txt /Q");
  EXPECT_EQ(rowText(1, 1, 12), "Input file: ");
  EXPECT_EQ(rowText(2, 1, 28), "Input file:   /V a.txt b.txt");
  EXPECT_EQ(readParameter("", "", false).view(), "b.txt");
  EXPECT_EQ(readParameter("", "", true).view(), "/V");
  EXPECT_EQ(readParameter("", "", true).view(), "/Q");
}

TEST_F(ParameterReaderTest, AnAnswerThatCanNeverComeGivesTheEmptyString) {
  startWith("");
  typeKeys("\r");
  EXPECT_EQ(readParameter("Name? ", "", false).view(), "");  // no default: one prompt
  EXPECT_EQ(rowText(2, 1, 6), "      ");
  startWith("");
  EXPECT_EQ(readParameter("", "/", false).view(), "");  // nothing may be asked
  startWith("");
  // Each bare Enter is refused, so only the end of the input stops the asking.
  typeKeys("\r\r");  // then the key input ends
  EXPECT_EQ(readParameter("Name? ", "/", false).view(), "");
}
