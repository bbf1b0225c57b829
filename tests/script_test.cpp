// The script front: the options read before the DOS run, and the CSV
// table's pieces.
#include <gtest/gtest.h>

#include "count/kernel.h"
#include "script/csv.h"
#include "script/messages.h"
#include "script/name_forms.h"
#include "script/options.h"

using script::CommandAction;
using script::CommandRequest;
using script::readCommandOptions;

namespace {

// Facts as the DOS program would give them, each name telling its code.
script::ProgramFacts factsForTest() {
  script::ProgramFacts facts;
  facts.product = "TALLOX 9.9 (01.02.03)";
  for (int code = 0; code < 256; ++code) facts.names[static_cast<std::size_t>(code)] = "n" + std::to_string(code);
  // Code 34 is the double quote itself; giving it as the name makes one row of the table need CSV
  // quoting.
  facts.names[34] = "\"";
  return facts;
}

}  // namespace

TEST(CommandOptions, AreReadOnlyAsTheFirstArgument) {
  struct Case {
    std::vector<std::string> arguments;
    CommandAction action;
    int skipped;
    std::vector<std::string> files;
  };
  // The first argument decides: after a plain name, "-" or an option in the DOS style, a later
  // --help is left for the screen run. A leading "--" is skipped once, so a second one stays an
  // argument. After --csv, a lone --version is taken as the file to count, but with a further
  // argument it is an option again. Spelling is exact, so --HELP and --helpx are refused.
  const Case cases[] = {
      {{}, CommandAction::runScreen, 0, {}},
      {{"notes.txt"}, CommandAction::runScreen, 0, {}},
      {{"notes.txt", "--help"}, CommandAction::runScreen, 0, {}},
      {{"/X", "--version"}, CommandAction::runScreen, 0, {}},
      {{"-"}, CommandAction::runScreen, 0, {}},
      {{"--"}, CommandAction::runScreen, 1, {}},
      {{"--", "--help"}, CommandAction::runScreen, 1, {}},
      {{"--", "--"}, CommandAction::runScreen, 1, {}},
      {{"--help"}, CommandAction::showHelp, 0, {}},
      {{"--help", "notes.txt"}, CommandAction::showHelp, 0, {}},
      {{"--version"}, CommandAction::showVersion, 0, {}},
      {{"--csv", "my notes.TXT"}, CommandAction::writeCsv, 0, {"my notes.TXT"}},
      {{"--csv", "-"}, CommandAction::writeCsv, 0, {"-"}},
      {{"--csv", "--", "--help"}, CommandAction::writeCsv, 0, {"--help"}},
      {{"--csv", "a", "--", "-r", "--"}, CommandAction::writeCsv, 0, {"a", "-r", "--"}},
      {{"--csv", "a", "-", "b"}, CommandAction::writeCsv, 0, {"a", "-", "b"}},
      {{"--csv", "--version"}, CommandAction::writeCsv, 0, {"--version"}},
      {{"--csv", "--version", "b"}, CommandAction::showVersion, 0, {}},
      {{"--csv"}, CommandAction::refuse, 0, {}},
      {{"--csv", "--"}, CommandAction::refuse, 0, {}},
      {{"--csv", "a", "-x"}, CommandAction::refuse, 0, {}},
      {{"--total", "--recursive"}, CommandAction::refuse, 0, {}},
      {{"--HELP"}, CommandAction::refuse, 0, {}},
      {{"--helpx"}, CommandAction::refuse, 0, {}},
  };
  for (const Case& c : cases) {
    const CommandRequest request = readCommandOptions(c.arguments);
    // A case may have no arguments at all, so the first one cannot be read unconditionally.
    const std::string shown = c.arguments.empty() ? "(none)" : c.arguments[0];
    EXPECT_EQ(request.action, c.action) << shown;
    EXPECT_EQ(request.skippedArguments, c.skipped) << shown;
    EXPECT_EQ(request.files, c.files) << shown;
    // The problem text and the refusal go together: a refused request has a reason to print, an
    // accepted one has none.
    EXPECT_EQ(request.problem.empty(), c.action != CommandAction::refuse) << shown;
  }
}

TEST(CommandOptions, CountingOptionsFollowInAnyOrderAmongTheFiles) {
  struct Case {
    std::vector<std::string> arguments;
    bool recursive;
    bool eachFile;
    bool total;
    bool named;  // each result named by its file
  };
  // --total by itself gives only the sum, but next to an output option it adds the sum to the
  // results of the files. Results are named when there can be more than one: with recursion, with
  // a total or with several files. So --csv a is unnamed, while --csv -r a is named even though it
  // lists a single argument.
  const Case cases[] = {
      {{"--csv", "a"}, false, true, false, false},
      {{"--csv", "-r", "a"}, true, true, false, true},
      {{"--csv", "a", "--recursive"}, true, true, false, true},
      {{"--stats", "--recursive", "a"}, true, true, false, true},
      {{"--json", "a", "-r", "--total"}, true, true, true, true},
      {{"--total", "a", "b"}, false, false, true, true},
      {{"--total", "-r", "a"}, true, false, true, true},
      {{"--csv", "a", "--total"}, false, true, true, true},
      {{"--total", "--csv", "a"}, false, true, true, true},
      {{"--stats", "a", "b"}, false, true, false, true},
      {{"--blocks", "a", "b"}, false, true, false, true},
      {{"--blocks", "-r", "a"}, true, true, false, true},
      {{"--blocks", "--json", "a"}, false, true, false, false},
      {{"--plot", "p.svg", "a"}, false, true, false, false},
  };
  for (const Case& c : cases) {
    const CommandRequest request = readCommandOptions(c.arguments);
    // A refused request stops the test here, as its other members would then say nothing about the
    // case.
    ASSERT_NE(request.action, CommandAction::refuse) << c.arguments[1] << ": " << request.problem;
    EXPECT_EQ(request.recursive, c.recursive) << c.arguments[1];
    EXPECT_EQ(request.eachFile, c.eachFile) << c.arguments[1];
    EXPECT_EQ(request.total, c.total) << c.arguments[1];
    EXPECT_EQ(request.namedResults, c.named) << c.arguments[1];
  }
}

TEST(CommandOptions, TheVersionLineIsTheProductLineAndTheCountKernel) {
  // The kernel's name is asked for instead of written out, so the test holds whichever one
  // countKernelName() reports.
  EXPECT_EQ(script::versionLine(factsForTest()),
            "TALLOX 9.9 (01.02.03), count kernel: " + std::string(count::countKernelName()) + "\n");
}

TEST(CommandOptions, TheHelpNamesEveryOptionAndExitCode) {
  const std::string help = script::helpText();
  EXPECT_TRUE(help.starts_with("Usage: tallox FILE\n"));
  // The exit codes are searched with the line break before them and the blank after them, so "\n
  // 1 " is not satisfied by the line for 100 or 154.
  for (const char* piece : {"--csv FILE", "--help", "--version", "  --  ", "Escape", "Ctrl-C", "255 down", "\n  0 ",
                            "\n  1 ", "\n  2 ", "\n  3 ", "\n  6 ", "\n  100 ", "\n  154 ", "\n  160 ", "\n  255 "}) {
    EXPECT_NE(help.find(piece), std::string::npos) << piece;
  }
  EXPECT_TRUE(help.ends_with("\n"));
}

TEST(CsvExport, FieldsAreQuotedOnlyWhereNeeded) {
  struct Case {
    std::string text, field;
  };
  // A comma, a double quote, a line feed or a carriage return brings on the quotes, and inner
  // quotes are doubled: a lone quote becomes four characters. An empty field and letters beyond
  // ASCII stay bare.
  const Case cases[] = {
      {"a", "a"},           {"LineFd", "LineFd"}, {"", ""},
      {"\"", "\"\"\"\""},   {",", "\",\""},       {"a\"b", "\"a\"\"b\""},
      {"x\ny", "\"x\ny\""}, {"\r", "\"\r\""},     {"é", "é"},
  };
  for (const Case& c : cases) EXPECT_EQ(script::csvField(c.text), c.field) << c.text;
}

TEST(CsvExport, TheTableHasAHeaderAnd256RowsInCodeOrderWithExactCounts) {
  // Two of the counts exceed 32 bits, so a narrower type or a rounded number on the way to the
  // text would show.
  std::int64_t counts[256] = {};
  counts[0] = 123'456'789'012;
  counts[34] = 7;
  counts[255] = 99'999'999'999'999;
  const std::string table = script::csvTable(counts, factsForTest());
  std::vector<std::string> lines;
  for (std::size_t start = 0, end; (end = table.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(table.substr(start, end - start));
  }
  ASSERT_EQ(lines.size(), 257u);
  EXPECT_TRUE(table.ends_with("\n"));
  EXPECT_EQ(lines[0], "code,name,count");
  EXPECT_EQ(lines[1], "0,n0,123456789012");
  EXPECT_EQ(lines[2], "1,n1,0");
  EXPECT_EQ(lines[35], "34,\"\"\"\",7");
  // Code 44 is the comma, but its name here is plain; quoting follows the text of the field and
  // not the code of the row.
  EXPECT_EQ(lines[45], "44,n44,0");
  EXPECT_EQ(lines[256], "255,n255,99999999999999");
  for (int code = 0; code < 256; ++code) {
    EXPECT_TRUE(lines[static_cast<std::size_t>(code) + 1].starts_with(std::to_string(code) + ",")) << code;
  }
}

TEST(Messages, TypedTextReachesATerminalWithItsControlCharactersEscaped) {
  struct Case {
    std::string typed, shown;
  };
  // C0 controls and DEL come out as three octal digits, C1 controls and bytes that form no UTF-8
  // as hexadecimal. The two bytes C2 9B are one control character and show as one \x9b, just like
  // the bare byte 9B. A backslash stays single, so the shown text is for reading and cannot be
  // turned back with certainty.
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

TEST(NameForms, ANameThatIsNoUtf8IsReadableAndRecoverable) {
  struct Case {
    std::string name;
    std::string readable;
    std::optional<std::string> base64;
  };
  // The readable form puts one replacement character for each byte that fits no sequence, so the
  // three bytes of a surrogate give three. That loses the name: FF and C3 alone read the same, and
  // only the base64 tells them apart. It is absent for valid UTF-8, where the readable form is
  // already the name.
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
    // A failing name is shown escaped, since the raw bytes could upset the terminal that prints
    // the message.
    EXPECT_EQ(script::readableName(c.name), c.readable) << script::shownAsTyped(c.name);
    EXPECT_EQ(script::nameBytesInBase64(c.name), c.base64) << script::shownAsTyped(c.name);
  }
}
