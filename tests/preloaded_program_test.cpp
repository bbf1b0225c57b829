// The whole program with a library preloaded into it, so only against the
// program built for this machine (qemu and wine make their reads past
// any preloaded library): reads that fail, and reads held at a chosen
// byte so that a break or a file change lands exactly mid-count.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

#include "tests/support/program_runner.h"
#include "tests/support/program_screens.h"
#include "tests/support/read_hold.h"

using testing_support::ProgramRun;
using testing_support::RunningProgram;
using testing_support::RunOptions;
using testing_support::runTallox;
using testing_support::screenRow;
using namespace testing_support;  // the expected screens

namespace {

class PreloadedProgramTest : public ScratchDirectoryTest {
 protected:
  void SetUp() override {
    if (!ReadHold::possible()) {
      GTEST_SKIP() << "no library can be preloaded into this program (a sanitizer's build, or a launcher)";
    }
  }
  // Reads held once they reach `byte`, then `change` is made, then the reads go on.
  RunOptions heldAt(std::int64_t byte, std::function<void(RunningProgram&)> change) const {
    RunOptions options = inScratch();
    options.callWhen = CallWhen::readsHeld;
    options.holdReadsAt = byte;
    options.whileRunning = std::move(change);
    return options;
  }
  std::string fileOf(const std::string& name, std::int64_t size) const {
    return dir.file(name, std::string(static_cast<std::size_t>(size), 'x'));
  }
};

constexpr std::int64_t kMiB = std::int64_t{1} << 20;

// Built with the read-hold shim, or not at all (the fixture then skips).
#ifdef TALLOX_READ_FAILURE_SHIM
constexpr const char* kReadFailureShim = TALLOX_READ_FAILURE_SHIM;
#else
constexpr const char* kReadFailureShim = "";
#endif

// The counting screen with `marks` progress marks written after the
// "Reading/Analyzing " of window row 1, scrolled as the window scrolls,
// and `after` behind the last mark.
std::string countingScreen(const std::string& row4, int marks, const std::string& after = "") {
  std::vector<std::string> lines{"Reading/Analyzing "};
  const auto width = [](const std::string& line) {
    int characters = 0;
    for (const char c : line) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return characters;
  };
  for (int mark = 0; mark < marks; ++mark) {
    if (width(lines.back()) == 80) lines.emplace_back();
    lines.back() += "■";
  }
  lines.back() += after;
  std::map<int, std::string> rows{{1, kBanner[0]}, {2, kBanner[1]}, {3, kBanner[2]}, {4, row4}};
  const std::size_t shown = std::min<std::size_t>(lines.size(), 21);
  for (std::size_t i = 0; i < shown; ++i) rows[5 + static_cast<int>(i)] = lines[lines.size() - shown + i];
  return screen(rows);
}

}  // namespace

// Reads of the file fail part-way: whatever the host's reason, the screen
// program ends with read fault 154, the marks of the bytes before the
// failing read shown, and --csv says so.
TEST_F(PreloadedProgramTest, AReadThatFailsIs154WhateverItsReason) {
  fileOf("big.bin", kMiB);
  constexpr int kFailAt = 128 * 1024;  // where a read starts
  for (const int error : {ENOMEM, EAGAIN, EIO}) {
    RunOptions failing = inScratch();
    failing.launcher = {"env", std::string("LD_PRELOAD=") + kReadFailureShim,
                        "TALLOX_FAIL_ERRNO=" + std::to_string(error), "TALLOX_FAIL_AFTER=" + std::to_string(kFailAt)};
    const ProgramRun screenRun = runTallox({"big.bin"}, "", failing);
    EXPECT_EQ(screenRun.exitCode, 154) << error;
    ASSERT_EQ(screenRun.screens.size(), 1u) << error;
    EXPECT_EQ(screenRun.screens[0], countingScreen("BIG.BIN   1048576 bytes", kFailAt / 4096)) << error;
    EXPECT_TRUE(screenRun.afterScreens.starts_with("Runtime error 154 at ")) << screenRun.afterScreens;

    const ProgramRun csvRun = runTallox({"--csv", "big.bin"}, "", failing);
    EXPECT_EQ(csvRun.exitCode, 154) << error;
    EXPECT_EQ(csvRun.output, "");
    EXPECT_EQ(csvRun.errors, "tallox: big.bin: read error\n") << error;
  }
}

// Cut to 8 MiB and 5000 bytes while the reads wait at 8 MiB: the block
// there falls short, and the marks of every block before it are shown,
// scrolled up the window, on any number of threads.
TEST_F(PreloadedProgramTest, AFileThatShrinksWhileItIsCountedIsRuntimeError100) {
  const std::string path = fileOf("shrinks", 12 * kMiB);
  const ProgramRun result =
      runTallox({"shrinks"}, "",
                heldAt(8 * kMiB, [&path](RunningProgram&) { ASSERT_EQ(truncate(path.c_str(), 8 * kMiB + 5000), 0); }));
  EXPECT_TRUE(result.held);
  EXPECT_EQ(result.exitCode, 100);
  ASSERT_EQ(result.screens.size(), 1u);  // no view was shown
  EXPECT_EQ(result.screens[0], countingScreen("SHRINKS   12582912 bytes", 8 * kMiB / 4096));
  EXPECT_TRUE(result.afterScreens.starts_with("Runtime error 100 at ")) << result.afterScreens;
}

TEST_F(PreloadedProgramTest, CsvOfAFileThatShrinksWhileItIsReadIsAShortReadWith100) {
  const std::string path = fileOf("shrinks", 12 * kMiB);
  const ProgramRun result =
      runTallox({"--csv", "shrinks"}, "",
                heldAt(8 * kMiB, [&path](RunningProgram&) { ASSERT_EQ(truncate(path.c_str(), 8 * kMiB + 5000), 0); }));
  EXPECT_TRUE(result.held);
  EXPECT_EQ(result.exitCode, 100);
  EXPECT_EQ(result.output, "");
  EXPECT_EQ(result.errors, "tallox: shrinks: short read: the file ended before its size\n");
}

// On one processor the count reads in file order, so a break while the
// reads wait at 1 MiB comes after the marks of the first MiB exactly; the
// next mark written is the break mark, which ends its line.
TEST_F(PreloadedProgramTest, CtrlBreakWhileCountingStopsTheCount) {
  fileOf("huge", 2 * kMiB);
  RunOptions options = heldAt(kMiB, [](RunningProgram& program) { kill(program.pid(), SIGINT); });
  options.launcher = onOneProcessor();
  const ProgramRun result = runTallox({"huge"}, "", options);
  EXPECT_TRUE(result.held);
  EXPECT_EQ(result.exitCode, 255);
  ASSERT_EQ(result.screens.size(), 1u);
  EXPECT_EQ(result.screens[0], countingScreen("HUGE   2097152 bytes", kMiB / 4096, "^C"));
  EXPECT_EQ(result.afterScreens, "");
}
