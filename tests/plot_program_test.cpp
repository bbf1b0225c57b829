// The built program's picture (--plot) and its progress line as a script
// sees them: the SVG read back by a real XML parser and renderer, failures
// that leave nothing behind, and standard error left alone when it is no
// terminal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "tests/support/program_runner.h"

using testing_support::contentOf;
using testing_support::ProgramRun;
using testing_support::RunOptions;

namespace {

using PlotTest = testing_support::ScratchDirectoryTest;

std::set<std::string> namesIn(const std::string& directory) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) names.insert(entry.path().filename());
  return names;
}

// The picture parses as XML, rsvg-convert renders it into a PNG that is
// not blank, and there the bar of `dominant` is the tallest.
::testing::AssertionResult rendersWithTallest(const std::string& picture, int dominant) {
  const std::string command = "python3 " TALLOX_SOURCE_DIR "/tests/support/svg_render_check.py '" + picture + "' " +
                              std::to_string(dominant) + " 2>&1";
  const int status = std::system(command.c_str());
  if (status == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << command << " failed (" << status << ")";
}

// Text with one value far above the others: 'e', 101.
std::string textWithManyEs() {
  std::string text;
  for (int i = 0; i < 400; ++i) text += "seventeen eerie geese, ";
  return text;
}

}  // namespace

TEST_F(PlotTest, APictureOfAFileParsesRendersAndShowsItsMostFrequentValueTallest) {
  dir.file("geese.txt", textWithManyEs());
  const ProgramRun run = this->run({"--plot", "geese.svg", "geese.txt"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, "");  // the picture alone: nothing on standard output
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"geese.svg", "geese.txt"}));
  const std::string svg = contentOf(dir.path() + "/geese.svg");
  EXPECT_NE(svg.find(">Byte values of geese.txt</text>"), std::string::npos);
  EXPECT_NE(svg.find("9,200 bytes (8.98 KiB)"), std::string::npos);
  EXPECT_NE(svg.find("most frequent: 0x65 &apos;e&apos;"), std::string::npos);
  EXPECT_TRUE(rendersWithTallest(dir.path() + "/geese.svg", 'e'));
}

TEST_F(PlotTest, APictureOfARangeBesideAnotherOutputIsOfThatRangeAlone) {
  // 1 KiB of 'a', then 4 KiB mostly 'z', then 'a' again: the range sees 'z'.
  std::string content(1024, 'a');
  for (int i = 0; i < 4096; ++i) content += i % 4 == 0 ? char(i % 200) : 'z';
  content += std::string(8192, 'a');
  dir.file("parts.bin", content);
  const ProgramRun run =
      this->run({"--stats", "--plot=parts.svg", "--offset", "1K", "--length=4K", "parts.bin", "--no-progress"});
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_TRUE(run.output.starts_with("File:")) << run.output;  // the statistics as ever
  const std::string svg = contentOf(dir.path() + "/parts.svg");
  EXPECT_NE(svg.find("4,096 bytes (4 KiB) from offset 1,024"), std::string::npos);
  EXPECT_NE(svg.find("Entropy along the file, per 1 KiB block"), std::string::npos);  // the default size
  EXPECT_TRUE(rendersWithTallest(dir.path() + "/parts.svg", 'z'));
}

TEST_F(PlotTest, APictureWithBlocksTakesTheirSizeAndTheRowsStillGoOut) {
  dir.file("geese.txt", textWithManyEs());
  const ProgramRun run = this->run({"--blocks=2K", "--plot", "geese.svg", "geese.txt"});
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1 + 5);  // a header, 9200 bytes in 2K blocks
  EXPECT_NE(contentOf(dir.path() + "/geese.svg").find("per 2 KiB block"), std::string::npos);
}

TEST_F(PlotTest, APictureOfStandardInputSaysSo) {
  const ProgramRun run = this->run({"--plot", "in.svg", "-"}, textWithManyEs());
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  const std::string svg = contentOf(dir.path() + "/in.svg");
  EXPECT_NE(svg.find(">Byte values of standard input</text>"), std::string::npos);
  EXPECT_TRUE(rendersWithTallest(dir.path() + "/in.svg", 'e'));
}

TEST_F(PlotTest, APictureOfARangePastTheEndSaysItHoldsNothing) {
  dir.file("small.txt", "tiny");
  const ProgramRun run = this->run({"--plot", "none.svg", "--offset", "1G", "small.txt"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.errors, "tallox: small.txt: offset 1073741824 is at or past the end: an empty range\n");
  const std::string svg = contentOf(dir.path() + "/none.svg");
  EXPECT_NE(svg.find("no bytes: offset 1,073,741,824 lies at or past the end of the input"), std::string::npos);
  EXPECT_NE(svg.find("no bytes to show"), std::string::npos);
}

// Whatever stops the run, an old picture stays as it was and no part of a
// new one is left, under its name or any other.
TEST_F(PlotTest, AFailedRunLeavesTheOldPictureAndNothingElse) {
  dir.file("geese.txt", textWithManyEs());
  dir.file("old.svg", "<svg>the old picture</svg>");
  std::filesystem::create_directory(dir.path() + "/folder");
  struct Case {
    std::vector<std::string> arguments;
    int exitCode;
    std::string errors;
  };
  const Case cases[] = {
      {{"--plot", "missing/pic.svg", "geese.txt"}, 160, "tallox: missing/pic.svg: cannot write: path not found\n"},
      {{"--plot", "folder", "geese.txt"}, 160, "tallox: folder: cannot write: not a regular file\n"},
      {{"--plot", "old.svg", "absent.txt"}, 2, "tallox: absent.txt: no such file\n"},
      {{"--plot", "old.svg", "folder"}, 2, "tallox: folder: not a regular file\n"},
      {{"--plot", "old.svg", "--blocks=0", "geese.txt"},
       1,
       "tallox: --blocks takes a size of at least 256 bytes, not \"0\" (tallox --help lists the options)\n"},
      {{"--plot", "old.svg"}, 1, "tallox: --plot needs a FILE (tallox --help lists the options)\n"},
      {{"--plot"}, 1, "tallox: --plot needs a value (tallox --help lists the options)\n"},
      {{"--plot=", "geese.txt"},
       1,
       "tallox: --plot takes the name of the picture's file (tallox --help lists the options)\n"},
  };
  for (const Case& c : cases) {
    const ProgramRun run = this->run(c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments[1];
    EXPECT_EQ(run.output, "") << c.arguments[1];
    EXPECT_EQ(run.errors, c.errors);
    EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"folder", "geese.txt", "old.svg"})) << c.arguments[1];
    EXPECT_TRUE(std::filesystem::is_empty(dir.path() + "/folder"));
    EXPECT_EQ(contentOf(dir.path() + "/old.svg"), "<svg>the old picture</svg>");
  }
}

// A count of a large file (sparse: its bytes cost no disk) shows no line
// when standard error is a pipe, with progress asked for or not.
TEST_F(PlotTest, NoProgressLineReachesStandardErrorWhenItIsAPipe) {
  const std::string big = dir.file("big.bin", "");
  std::filesystem::resize_file(big, std::uintmax_t{320} << 20);
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--csv", "big.bin"}, std::vector<std::string>{"--plot", "big.svg", "big.bin"},
        std::vector<std::string>{"--csv", "--no-progress", "big.bin"}}) {
    const ProgramRun run = this->run(arguments);
    EXPECT_EQ(run.exitCode, 0) << arguments[0];
    EXPECT_EQ(run.errors, "") << arguments[0];
  }
  EXPECT_NE(contentOf(dir.path() + "/big.svg").find("335,544,320 bytes (320 MiB)"), std::string::npos);
}

// A standard stream closed by the caller: no file the program makes takes
// its place, so the picture holds a picture and nothing else, a closed
// output is still a write error and a closed key input ends the screens.
TEST_F(PlotTest, AClosedStandardStreamIsNoFileThePictureOrTheCountsGoTo) {
  const std::string counted = "hello world\n";
  struct Case {
    std::string closing;  // the shell's redirection that closes it
    std::vector<std::string> arguments;
    int exitCode;
    std::string errors;
    bool csv;      // the counts' table on standard output
    bool picture;  // c.svg made
  };
  const std::string writeError = "tallox: standard output: write error\n";
  const Case cases[] = {
      {">&-", {"--csv", "f.txt"}, 160, writeError, false, false},
      {">&-", {"--csv", "--plot", "c.svg", "f.txt"}, 160, writeError, false, false},
      {"2>&-", {"--csv", "--offset", "1G", "f.txt"}, 0, "", true, false},
      {"2>&-", {"--plot", "c.svg", "--offset", "1G", "f.txt"}, 0, "", false, true},
      {"<&-", {"--csv", "f.txt"}, 0, "", true, false},
      {"<&-", {"--csv", "--plot", "c.svg", "f.txt"}, 0, "", true, true},
  };
  for (const Case& c : cases) {
    const std::string what = c.closing + " " + c.arguments[1];
    std::filesystem::remove(dir.path() + "/c.svg");
    dir.file("f.txt", counted);
    RunOptions closed = inScratch();
    closed.launcher = {"sh", "-c", "exec \"$0\" \"$@\" " + c.closing};
    const ProgramRun run = testing_support::runTallox(c.arguments, "", closed);
    EXPECT_EQ(run.exitCode, c.exitCode) << what;
    EXPECT_EQ(run.errors, c.errors) << what;
    if (c.csv) {
      EXPECT_TRUE(run.output.starts_with("code,name,count\n")) << what;
      EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 257) << what;
    } else {
      EXPECT_EQ(run.output, "") << what;
    }
    const std::set<std::string> expected =
        c.picture ? std::set<std::string>{"c.svg", "f.txt"} : std::set<std::string>{"f.txt"};
    EXPECT_EQ(namesIn(dir.path()), expected) << what;
    EXPECT_EQ(contentOf(dir.path() + "/f.txt"), counted) << what;
    if (c.picture) {
      const std::string svg = contentOf(dir.path() + "/c.svg");
      EXPECT_EQ(svg.find("tallox:"), std::string::npos) << what;
      EXPECT_EQ(svg.find("code,name,count"), std::string::npos) << what;
      EXPECT_TRUE(svg.starts_with("<?xml") && svg.ends_with("</svg>\n")) << what;
    }
  }
  // The screens read their keys as from an input that has ended.
  RunOptions noKeys = inScratch();
  noKeys.launcher = {"sh", "-c", "exec \"$0\" \"$@\" <&-"};
  const ProgramRun screens = testing_support::runTallox({"f.txt"}, "", noKeys);
  EXPECT_EQ(screens.exitCode, 0);
  ASSERT_FALSE(screens.screens.empty());
  EXPECT_EQ(testing_support::screenRow(screens.screens[0], 4), "F.TXT   12 bytes");
  EXPECT_EQ(screens.output, run({"f.txt"}).output);
}
