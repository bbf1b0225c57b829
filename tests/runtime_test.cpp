/*
 * Checks the exit chain, the runtime error report, the file calls and the splitting of the command
 * tail. Tests that end the process run their body in a gtest death-test child, so the exit
 * procedures and the screen descriptor set there do not reach other tests. The rest run in the
 * test process, where a setting such as I/O checking outlives the test that changed it. Files are
 * made by fileWith, opened under the backslashed name from dosName and unlinked by the test under
 * the host path.
 */
#include "platform/runtime.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "platform/posix/descriptors.h"

using namespace platform;
using ::testing::ExitedWithCode;

namespace {

void sayFirst() { std::fputs("[first installed]", stderr); }
ExitProcedure replaced = nullptr;
// The chain is linked by hand: this procedure puts back the one it replaced, so that terminate
// finds sayFirst next.
void saySecond() {
  std::fputs("[second installed]", stderr);
  exitProcedure = replaced;
}

// In a death test the screens and the report go where the test reads them.
void screensToStandardError() { posix::screenOutputFd = 2; }

// mkstemp writes the chosen name over the X's, so the path is a writable array and not a literal.
// The file outlives the call, and the caller unlinks it.
std::string fileWith(const std::string& content) {
  char path[] = "/tmp/tallox-runtime-XXXXXX";
  const int fd = mkstemp(path);
  EXPECT_EQ(write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
  close(fd);
  return path;
}

// The same host path as the program names it.
std::string dosName(std::string path) {
  for (char& c : path) c = c == '/' ? '\\' : c;
  return path;
}

}  // namespace

TEST(RuntimeDeathTest, ExitChainRunsLastInstalledFirst) {
  EXPECT_EXIT(
      {
        screensToStandardError();
        exitProcedure = sayFirst;
        replaced = exitProcedure;
        exitProcedure = saySecond;
        terminate(3);
      },
      ExitedWithCode(3), "\\[second installed\\]\\[first installed\\]");
}

TEST(RuntimeDeathTest, TerminatePassesTheLowByteOfTheCode) {
  EXPECT_EXIT(terminate(0), ExitedWithCode(0), "");
  EXPECT_EXIT(terminate(255), ExitedWithCode(255), "");
  // 0x1102 is 4354; its low byte is 0x02, so the process ends with 2.
  EXPECT_EXIT(terminate(0x1102), ExitedWithCode(2), "");
}

TEST(RuntimeDeathTest, AShortReadIsRuntimeError100WithItsReportAfterTheScreen) {
  const std::string path = fileWith("only ten b");
  EXPECT_EXIT(
      {
        screensToStandardError();
        File file;
        openFile(file, dosName(path), 1);
        char buffer[64];
        readBlock(file, buffer, 64);
      },
      ExitedWithCode(100), "\f\nRuntime error 100 at [0-9A-F]{4}:[0-9A-F]{4}\\.\n$");
  // The child ended inside readBlock, with 10 bytes there and 64 asked for, so the parent removes
  // the file.
  unlink(path.c_str());
}

TEST(Runtime, TheReportNamesTheCallSite) {
  // The two calls must stay on separate lines, as the offset in the report differs by line.
  const auto here = CallSite::here();
  const auto there = CallSite::here();
  const std::string a = runtimeErrorReport(7, here);
  const std::string b = runtimeErrorReport(7, there);
  // The fixed text is 21 characters long, so the four segment digits start at index 21.
  EXPECT_EQ(a.substr(0, 21), "Runtime error 007 at ");
  EXPECT_EQ(a.size(), std::string("Runtime error 007 at SSSS:OOOO.").size());
  EXPECT_EQ(a.substr(21, 4), b.substr(21, 4));  // same file, same segment
  EXPECT_NE(a, b);                              // another line, another offset
}

TEST(Runtime, OpenResultsAreTakenOnceWithCheckingOff) {
  setIoChecking(false);
  File file;
  openFile(file, "\\NO\\SUCH\\PLACE.TXT", 1);
  EXPECT_EQ(takeIoResult(), 3);  // a missing directory: path not found
  EXPECT_EQ(takeIoResult(), 0);
  closeFile(file);
  EXPECT_EQ(takeIoResult(), 103);  // closing a file that is not open
  // The setting is shared by the whole process; left off, it would change how errors behave in
  // later tests.
  setIoChecking(true);
}

TEST(Runtime, ReadsWholeBlocksAndReportsTheSize) {
  const std::string path = fileWith(std::string(100, 'q'));
  File file;
  openFile(file, dosName(path), 1);
  EXPECT_EQ(fileSizeOf(file), 100);
  char buffer[100];
  readBlock(file, buffer, 60);
  readBlock(file, buffer + 60, 40);
  EXPECT_EQ(std::string(buffer, 100), std::string(100, 'q'));
  closeFile(file);
  EXPECT_EQ(file.handle, -1);
  unlink(path.c_str());
}

TEST(Runtime, ReadsAtPositionsAndSaysHowMuchArrivedWithNothingPending) {
  std::string content(300, '\0');
  // Codes repeat after 256 bytes, but each range read below starts at a different code, so a read
  // from a wrong place shows: position 200 holds 200, position 280 holds 24.
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i);
  const std::string path = fileWith(content);
  File file;
  openFile(file, dosName(path), 1);
  EXPECT_TRUE(readsAtPositions(file));
  char buffer[300] = {};
  std::int64_t got = 0;
  EXPECT_EQ(readAt(file, 200, buffer, 50, got), 0);
  EXPECT_EQ(got, 50);
  EXPECT_EQ(std::string(buffer, 50), content.substr(200, 50));
  EXPECT_EQ(readAt(file, 10, buffer, 20, got), 0);
  EXPECT_EQ(std::string(buffer, 20), content.substr(10, 20));
  // 280 + 50 passes the end at 300, so 20 bytes arrive and the error is returned, not left for
  // takeIoResult.
  EXPECT_EQ(readAt(file, 280, buffer, 50, got), 100);  // the end comes first: a short read
  EXPECT_EQ(got, 20);
  EXPECT_EQ(std::string(buffer, 20), content.substr(280, 20));
  EXPECT_EQ(takeIoResult(), 0);
  closeFile(file);
  unlink(path.c_str());
}

TEST(Runtime, NeitherAPipeNorAnEmptyFileIsReadAtPositions) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  ASSERT_EQ(write(ends[1], "xyz", 3), 3);
  // The File is built around the descriptor directly, so the pipe's ends are closed with close and
  // not closeFile.
  File pipeEnd{ends[0], 1};
  EXPECT_FALSE(readsAtPositions(pipeEnd));
  close(ends[0]);
  close(ends[1]);
  const std::string path = fileWith("");
  File empty;
  openFile(empty, dosName(path), 1);
  EXPECT_FALSE(readsAtPositions(empty));
  closeFile(empty);
  unlink(path.c_str());
}

TEST(Runtime, ParameterCountSplitsAtCodes32AndBelow) {
  struct Case {
    const char* tail;
    int count;
  };
  // Codes 1 and 31 split just as a space does, runs of them count once, and a slash starts no new
  // parameter.
  for (const Case& c : {Case{"", 0}, Case{" ", 0}, Case{" a", 1}, Case{" a\tb  c", 3}, Case{" /x", 1}, Case{" a/b", 1},
                        Case{"\x01x\x1fy", 2}}) {
    setCommandTail(c.tail);
    EXPECT_EQ(parameterCount(), c.count) << c.tail;
  }
  setCommandTail(std::string(300, 'x'));
  EXPECT_EQ(commandTail().length(), 127u);
}
