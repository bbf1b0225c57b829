// The options read before the DOS run: which action, which outputs and
// formats, byte counts, and the version and help texts.
#include "script/options.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "count/kernel.h"

using script::CommandAction;
using script::CommandRequest;
using script::Format;
using script::readCommandOptions;

namespace {

// Facts as the DOS program would give them, each name telling its code.
script::ProgramFacts factsForTest() {
  script::ProgramFacts facts;
  facts.product = "TALLOX 9.9 (01.02.03)";
  // Each name is built from its index, so code 65 is called "n65" and no two names are alike at
  // this point.
  for (int code = 0; code < 256; ++code) facts.names[static_cast<std::size_t>(code)] = "n" + std::to_string(code);
  // Has to follow the loop, which would otherwise put "n34" back. Code 34 is the double quote
  // itself, a character that CSV and JSON text must escape.
  facts.names[34] = "\"";
  return facts;
}

}  // namespace

// The first argument decides. A plain name, "/X" or a lone "-" there leaves the screen run in
// charge, and a later "--help" or "--version" is not acted on.
TEST(Options, AreReadOnlyAsTheFirstArgument) {
  struct Case {
    std::vector<std::string> arguments;
    CommandAction action;
    // Counts only a leading "--" before a screen run. For {"--", "--"} it is 1, not 2, so the
    // second one is left as an ordinary argument.
    int skipped;
    // Filled only for output actions. A screen run leaves it empty even when "notes.txt" was
    // given, and so do help, version and a refusal.
    std::vector<std::string> files;
  };
  // After "--csv", the first "--" ends the options and is dropped, so "a", "--", "-r", "--" gives
  // the files "a", "-r" and "--". With "--csv" and a single further argument, "--version" is taken
  // as a file name; put "b" after it and it is the option again. Options match whole and by case,
  // so "--HELP" and "--helpx" are refused, as is an output with no file.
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
    // The row without arguments has no element 0 to read, so it gets a label of its own.
    const std::string shown = c.arguments.empty() ? "(none)" : c.arguments[0];
    EXPECT_EQ(request.action, c.action) << shown;
    EXPECT_EQ(request.skippedArguments, c.skipped) << shown;
    EXPECT_EQ(request.files, c.files) << shown;
    // The problem text and the refusal go together: a refused request must explain itself, and an
    // accepted one must carry no text.
    EXPECT_EQ(request.problem.empty(), c.action != CommandAction::refuse) << shown;
  }
}

TEST(Options, CountingOptionsFollowInAnyOrderAmongTheFiles) {
  struct Case {
    std::vector<std::string> arguments;
    bool recursive;
    // False only where "--total" stands without another output. Adding "--csv" before or after it
    // brings the results of the single files back.
    bool eachFile;
    bool total;
    // In these rows it is true when the request is recursive, has a total or lists more than one
    // file. In the "--plot" row "p.svg" is the option's value, so "a" is the only file and the
    // result stays unnamed.
    bool named;  // each result named by its file
  };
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
    // A refusal ends the test here, since the fields below would say nothing useful about a
    // refused request. Reading element 1 needs at least two arguments in each row.
    ASSERT_NE(request.action, CommandAction::refuse) << c.arguments[1] << ": " << request.problem;
    EXPECT_EQ(request.recursive, c.recursive) << c.arguments[1];
    EXPECT_EQ(request.eachFile, c.eachFile) << c.arguments[1];
    EXPECT_EQ(request.total, c.total) << c.arguments[1];
    EXPECT_EQ(request.namedResults, c.named) << c.arguments[1];
  }
}

TEST(Options, TheVersionLineIsTheProductLineAndTheCountKernel) {
  // The kernel's name is asked for at run time, so the expected line holds whichever kernel is in
  // use.
  EXPECT_EQ(script::versionLine(factsForTest()),
            "TALLOX 9.9 (01.02.03), count kernel: " + std::string(count::countKernelName()) + "\n");
}

TEST(Options, TheHelpNamesEveryOptionAndExitCode) {
  const std::string help = script::helpText();
  EXPECT_TRUE(help.starts_with("Usage: tallox FILE\n"));
  // The spaces around the pieces matter: "\n  1 " cannot be satisfied by the line for 100, nor "
  // --  " by the start of a longer option.
  for (const char* piece : {"--csv FILE", "--help", "--version", "  --  ", "Escape", "Ctrl-C", "255 down", "\n  0 ",
                            "\n  1 ", "\n  2 ", "\n  3 ", "\n  6 ", "\n  100 ", "\n  154 ", "\n  160 ", "\n  255 "}) {
    EXPECT_NE(help.find(piece), std::string::npos) << piece;
  }
  EXPECT_TRUE(help.ends_with("\n"));
}

TEST(Options, ByteCountsTakeBinarySuffixesAndNothingElse) {
  // The limit is that of a signed 64-bit count after the suffix is applied. 8589934591 is 2^33 -
  // 1, and times 2^30 it still fits; one more gives 2^63, which is one past INT64_MAX and yields
  // no value. "0" is a valid count, distinct from no value.
  const std::pair<const char*, std::optional<std::int64_t>> cases[] = {
      {"0", 0},
      {"4096", 4096},
      {"4K", 4096},
      {"3M", 3 << 20},
      {"2G", std::int64_t{2} << 30},
      {"8589934591G", std::int64_t{8589934591} << 30},
      {"8589934592G", std::nullopt},
      {"9223372036854775807", INT64_MAX},
      {"9223372036854775808", std::nullopt},
      {"", std::nullopt},
      {"-1", std::nullopt},
      {"+1", std::nullopt},
      {"1.5K", std::nullopt},
      {"4k", std::nullopt},
      {"4KB", std::nullopt},
      {"K", std::nullopt},
      {" 4", std::nullopt},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(script::byteCountOf(text), value) << text;
}

TEST(Options, EachOutputAndItsFormat) {
  struct Case {
    std::vector<std::string> arguments;
    CommandAction action;
    // Without a format option, statistics come as text and blocks as CSV. In the help and version
    // rows this column is only a filler.
    Format format;
    std::int64_t offset;
    // Empty means the option gave no number, which "--blocks" alone shows; "--blocks=1K" gives
    // 1024.
    std::optional<std::int64_t> length, blockBytes;
    bool fraction;
  };
  // "--csv" is an output when it stands alone, but beside "--stats" or "--blocks" it only picks
  // the format. "--json" alone implies statistics. Values may follow "=" or come as the next
  // argument, and a repeated "--offset" keeps the last, here 2.
  const Case cases[] = {
      {{"--csv", "f"}, CommandAction::writeCsv, Format::csv, 0, {}, {}, false},
      {{"--csv", "--fraction", "f"}, CommandAction::writeCsv, Format::csv, 0, {}, {}, true},
      {{"--stats", "f"}, CommandAction::writeStatistics, Format::text, 0, {}, {}, false},
      {{"--stats", "f", "--csv"}, CommandAction::writeStatistics, Format::csv, 0, {}, {}, false},
      {{"--json", "f"}, CommandAction::writeStatistics, Format::json, 0, {}, {}, false},
      {{"--stats", "--json", "f"}, CommandAction::writeStatistics, Format::json, 0, {}, {}, false},
      {{"--blocks", "f"}, CommandAction::writeBlocks, Format::csv, 0, {}, {}, false},
      {{"--blocks=1K", "--json", "f"}, CommandAction::writeBlocks, Format::json, 0, {}, 1024, false},
      {{"--blocks", "--csv", "f", "--offset=1M", "--length", "7"},
       CommandAction::writeBlocks,
       Format::csv,
       1 << 20,
       7,
       {},
       false},
      {{"--stats", "--offset", "1", "--offset", "2", "f"},
       CommandAction::writeStatistics,
       Format::text,
       2,
       {},
       {},
       false},
      {{"--csv", "f", "--help"}, CommandAction::showHelp, Format::csv, 0, {}, {}, false},
      {{"--stats", "--version"}, CommandAction::showVersion, Format::csv, 0, {}, {}, false},
  };
  for (const Case& c : cases) {
    const script::CommandRequest request = script::readCommandOptions(c.arguments);
    EXPECT_EQ(request.action, c.action) << c.arguments[0] << " " << c.arguments[1] << " " << request.problem;
    // Help and version win over the output named before them, and the remaining columns are not
    // compared for those rows.
    if (request.action == CommandAction::showHelp || request.action == CommandAction::showVersion) continue;
    // Each row that gets here names "f" alone, so an option value such as "7" wrongly taken as a
    // file would show up.
    EXPECT_EQ(request.files, std::vector<std::string>{"f"});
    EXPECT_EQ(request.format, c.format) << c.arguments[0] << " " << c.arguments[1];
    EXPECT_EQ(request.offset, c.offset);
    EXPECT_EQ(request.length, c.length);
    EXPECT_EQ(request.blockBytes, c.blockBytes);
    EXPECT_EQ(request.fraction, c.fraction);
  }
}
