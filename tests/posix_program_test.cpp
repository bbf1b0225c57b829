// The whole program, run headless, in what only the POSIX hosts have:
// host names with control characters, case-folded twins, a slow
// non-blocking output.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/program_runner.h"
#include "tests/support/program_screens.h"

using testing_support::ProgramRun;
using testing_support::RunOptions;
using testing_support::runTallox;
using testing_support::screenRow;
using namespace testing_support;  // the expected screens

namespace {

using PosixProgramTest = testing_support::ScratchDirectoryTest;

}  // namespace

// A control code would split the command tail, so the name shows "?" in
// its place and still reaches its file.
TEST_F(PosixProgramTest, ControlCharactersInANameBecomeQuestionMarksAndReachTheFile) {
  const std::string name = "\x1b[2J\x07x\x09y";
  dir.file(name, "z");
  const ProgramRun result = run({name});
  EXPECT_EQ(result.exitCode, 0);
  ASSERT_FALSE(result.screens.empty());
  EXPECT_EQ(screenRow(result.screens[0], 4), "?[2J?XY   1 bytes");
  EXPECT_EQ(screenRow(result.screens[0], 1), kBanner[0]);
}

// The file counted is the one named, or none: never a file that shares a
// first word or an 8.3 cut (the case rule has its own test, on every host).
TEST_F(PosixProgramTest, TheNamedFileOrNone) {
  dir.file("my", "WRONG");
  dir.file("datafile_2025.csv", "dddd");
  dir.file("Report Final.Txt", "rrrrr");
  expectNamings({
      {{"my report.txt"}, 2, "MYREPORT.TXT- file not found"},
      {{"datafile.csv"}, 2, "DATAFILE.CSV- file not found"},
      {{"DATAFILE.CSV"}, 2, "DATAFILE.CSV- file not found"},
      {{"report final.txt"}, 0, "REPORTFI.TXT   5 bytes"},
  });
}

// A slow reader behind a non-blocking output is waited for: every screen
// arrives, without the wait burning the processor.
TEST_F(PosixProgramTest, ASlowNonBlockingOutputGetsAllOfIt) {
  dir.file("hw.txt", "hello world");
  const std::string keys = "AB\x1b";
  const ProgramRun expected = runTallox({"hw.txt"}, keys, inScratch());
  ASSERT_EQ(expected.exitCode, 0);
  RunOptions slow = inScratch();
  slow.slowNonBlockingOutput = true;
  const ProgramRun result = runTallox({"hw.txt"}, keys, slow);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.output, expected.output);
  const double paused = testing_support::pausedSecondsOfASlowReader(expected.output.size());
  ASSERT_GT(paused, 0);
  EXPECT_LT(result.cpuSeconds, paused / 4) << result.cpuSeconds;
}
