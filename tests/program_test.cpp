// The whole program, run headless as a user runs it with redirection: the
// cases every build passes with the same expected screens (the Windows
// one under wine, the AArch64 one under qemu).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <map>
#include <thread>

#include "tests/support/program_runner.h"
#include "tests/support/program_screens.h"

using testing_support::ProgramRun;
using testing_support::RunOptions;
using testing_support::runTallox;
using testing_support::screenRow;
using namespace testing_support;  // the expected screens

namespace {

using ProgramTest = testing_support::ScratchDirectoryTest;

}  // namespace

// Without an argument the run still puts up one whole screen. The usage text goes below the banner
// and the exit code is 1, so a caller can tell this ending from a finished count, which gives 0.
TEST_F(ProgramTest, NoParameterShowsTheUsageBelowTheBannerAndEndsWith1) {
  const ProgramRun result = run({});
  EXPECT_EQ(result.exitCode, 1);
  ASSERT_EQ(result.screens.size(), 1u);
  // The map names only the rows that carry text. Rows 5 and 12 onwards are left out, so the
  // comparison of the whole screen also fails if anything turns up there.
  EXPECT_EQ(result.screens[0], screen({{1, kBanner[0]},
                                       {2, kBanner[1]},
                                       {3, kBanner[2]},
                                       {4, "Syntax: Tallox [filespec]"},
                                       {6, "Counts all characters in the extended Ascii set (000 - 255 decimal)."},
                                       {7, "Several output formats can be selected from menu bar:"},
                                       {8, "  Display results in order of"},
                                       {9, "    F - frequency of occurence  (if freq >0)"},
                                       {10, "    A - Ascii code of character (if freq >0)"},
                                       {11, "    B - Both methods combined,  (freq 0 and above)"}}));
  EXPECT_EQ(result.afterScreens, "");
}

// Each of these names must be refused before any counting. The FIFO has no writer, so a program
// that opened it for plain reading would block there instead of reporting it.
TEST_F(ProgramTest, NamesThatAreNoFileEndWith2AndNothingBelowRow4) {
  mkdir((dir.path() + "/folder").c_str(), 0700);
  ASSERT_EQ(mkfifo((dir.path() + "/pipe").c_str(), 0600), 0);
  ASSERT_EQ(symlink("nowhere", (dir.path() + "/dangling").c_str()), 0);
  struct Case {
    std::string argument, row4;
  };
  // Row 4 repeats the name in upper case with backslashes and at most 8 characters before the
  // extension. The 300 letters therefore come out as 8, and the overlong name is reported like a
  // missing one.
  for (const Case& c :
       {Case{"missing.txt", "MISSING.TXT- file not found"}, Case{"folder", "FOLDER- file not found"},
        Case{"pipe", "PIPE- file not found"}, Case{"dangling", "DANGLING- file not found"},
        Case{"/dev/null", "\\DEV\\NULL- file not found"}, Case{std::string(300, 'n'), "NNNNNNNN- file not found"}}) {
    const ProgramRun result = run({c.argument});
    EXPECT_EQ(result.exitCode, 2) << c.argument;
    ASSERT_EQ(result.screens.size(), 1u) << c.argument;
    EXPECT_EQ(result.screens[0], screen({{1, kBanner[0]}, {2, kBanner[1]}, {3, kBanner[2]}, {4, c.row4}}));
  }
}

// Arguments such as /X name no file, so the exit code is 1 as with no argument at all. The usage
// text is missing here, though: rows 1 to 3 are the whole screen.
TEST_F(ProgramTest, OnlySwitchesEndWith1AndTheBannerAlone) {
  const ProgramRun result = run({"/X", "/Y"});
  EXPECT_EQ(result.exitCode, 1);
  ASSERT_EQ(result.screens.size(), 1u);
  EXPECT_EQ(result.screens[0], screen({{1, kBanner[0]}, {2, kBanner[1]}, {3, kBanner[2]}}));
}

TEST_F(ProgramTest, AnEmptyFileShowsHeadersOnlyAndTheCombinedViewsFixedOrder) {
  dir.file("empty.txt", "");
  // A, then B; Escape at B's first paging prompt; the input then ends (Escape at the menu).
  const ProgramRun result = run({"empty.txt"}, "AB\x1b");
  EXPECT_EQ(result.exitCode, 0);
  ASSERT_EQ(result.screens.size(), 5u);
  const std::string row4 = "EMPTY.TXT   0 bytes";
  EXPECT_EQ(result.screens[0], viewScreen(row4, {{1, kFrequencyHeader[0]}, {2, kFrequencyHeader[1]}, {21, kMenuBar}}));
  EXPECT_EQ(result.screens[1], viewScreen(row4, {{1, kCodeHeader[0]}, {2, kCodeHeader[1]}, {21, kMenuBar}}));

  const std::string controlNames[] = {" Null  ", "  ^A   ", "  ^B   ", "  ^C   ", "  ^D   ", "  ^E   ",
                                      "  ^F   ", " Bell  ", "BackSp ", "  Tab  ", "LineFd ", "  ^K   ",
                                      "FormFd ", " C.Ret.", "  ^N   ", "  ^O   ", "  ^P   ", "  ^Q   "};
  // Equal counts come out of the sort in this order: row r of the left
  // column holds code 85 with the bits of r flipped.
  const int leftCodes[] = {85, 84, 87, 86, 81, 80, 83, 82, 93, 92, 95, 94, 89, 88, 91, 90, 69, 68};
  std::map<int, std::string> page{{1, kBothHeader[0]}, {2, kBothHeader[1]}};
  for (int line = 0; line < 18; ++line) {
    const int code = leftCodes[line];
    const std::string name = code == '_' ? "UnderLn" : letterName(static_cast<char>(code));
    page[3 + line] = bothLine(0, name, code, 0, controlNames[line], line);
  }
  page[21] = kPagingBar;
  EXPECT_EQ(result.screens[2], viewScreen(row4, page));
  page[21] = kMenuBar;
  EXPECT_EQ(result.screens[3], viewScreen(row4, page));
  page.erase(21);
  EXPECT_EQ(result.screens[4], viewScreen(row4, page));  // the last page stays, row 25 blank
}

TEST_F(ProgramTest, HelloWorldInAllThreeViews) {
  dir.file("hello.txt", "hello world");
  const ProgramRun result = run({"hello.txt"},
                                "a"
                                "b" +
                                    std::string(14, ' ') + "\x1b");
  EXPECT_EQ(result.exitCode, 0);
  const std::string row4 = "HELLO.TXT   11 bytes";
  std::map<int, std::string> frequency{{1, kFrequencyHeader[0]}, {2, kFrequencyHeader[1]}, {21, kMenuBar}};
  // The counts add up to the 11 bytes of the file. The six characters that occur once stand in
  // neither rising nor falling code order, so the order among equal counts is part of what is
  // checked.
  const std::pair<char, int> byFrequency[] = {{'l', 3}, {'o', 2}, {'r', 1}, {'w', 1},
                                              {' ', 1}, {'d', 1}, {'e', 1}, {'h', 1}};
  for (int line = 0; line < 8; ++line) {
    const auto [c, count] = byFrequency[line];
    frequency[3 + line] = frequencyLine(count, c == ' ' ? " Space " : letterName(c), c);
  }
  // This guards the indexing that follows. The exact number of screens is asserted only after the
  // two short views have been compared, so a paging error does not hide their result.
  ASSERT_GE(result.screens.size(), 3u);
  EXPECT_EQ(result.screens[0], viewScreen(row4, frequency));

  std::map<int, std::string> code{{1, kCodeHeader[0]}, {2, kCodeHeader[1]}, {21, kMenuBar}};
  // This view runs from the highest code down, from w (119) to the space (32), whatever the counts
  // are.
  const std::pair<char, int> byCode[] = {{'w', 1}, {'r', 1}, {'o', 2}, {'l', 3},
                                         {'h', 1}, {'e', 1}, {'d', 1}, {' ', 1}};
  for (int line = 0; line < 8; ++line) {
    const auto [c, count] = byCode[line];
    code[3 + line] = codeLine(count, c == ' ' ? " Space " : letterName(c), c);
  }
  EXPECT_EQ(result.screens[1], viewScreen(row4, code));

  // B: 14 full pages with a paging prompt, a 15th of 4 lines, then the menu.
  ASSERT_EQ(result.screens.size(), 2u + 14u + 1u + 1u);
  EXPECT_EQ(screenRow(result.screens[2], 7), bothLine(3, letterName('l'), 'l', 0, " Null  ", 0));
  EXPECT_EQ(screenRow(result.screens[2], 25), kPagingBar);
  // Two short views and 14 full pages come first, so index 16 is the 15th page. 14 pages of 18
  // lines cover codes 0 to 251, which leaves 252 to 255 for this one.
  const std::string lastPage = result.screens[16];
  EXPECT_EQ(screenRow(lastPage, 5), kBothHeader[0]);
  // Lines start at screen row 7, so the fourth and last, code 255, is on row 10. Only the text
  // from column 36 is compared, because the left half depends on how the zero counts are ordered.
  EXPECT_TRUE(screenRow(lastPage, 10).ends_with(bothLine(0, "       ", 0, 0, " Blank ", 255).substr(36)));
  EXPECT_EQ(screenRow(lastPage, 11), "");
  EXPECT_EQ(screenRow(lastPage, 25), kMenuBar);
}

// The boundary case of paging: a list that exactly fills the 18 lines still prompts, and the page
// after it is empty but for its headers and the menu bar.
TEST_F(ProgramTest, EighteenValuesFillOnePageAndTheNextHasOnlyBarAndHeader) {
  std::string content;
  // a occurs once, b twice and so on up to r with 18, in total 18 * 19 / 2 = 171 bytes. All counts
  // differ, so the expected order does not depend on how ties are sorted.
  for (char c = 'a'; c < 'a' + 18; ++c) content += std::string(static_cast<std::size_t>(c - 'a' + 1), c);
  dir.file("eighteen", content);
  const ProgramRun result = run({"eighteen"}, " ");
  EXPECT_EQ(result.exitCode, 0);
  ASSERT_EQ(result.screens.size(), 3u);
  const std::string row4 = "EIGHTEEN   171 bytes";
  std::map<int, std::string> page{{1, kFrequencyHeader[0]}, {2, kFrequencyHeader[1]}, {21, kPagingBar}};
  for (int line = 0; line < 18; ++line) {
    const char c = static_cast<char>('a' + 17 - line);
    page[3 + line] = frequencyLine(18 - line, letterName(c), c);
  }
  EXPECT_EQ(result.screens[0], viewScreen(row4, page));
  EXPECT_EQ(result.screens[1], viewScreen(row4, {{1, kFrequencyHeader[0]}, {2, kFrequencyHeader[1]}, {21, kMenuBar}}));
}

TEST_F(ProgramTest, TheMenuRedrawsOnOtherKeysAndTakesLowerCaseAndFunctionKeys) {
  dir.file("abc", "aab");
  // The sequences that begin with Escape must each be read as one key. If the Up key were split,
  // its first byte would count as Escape at the menu and end the run before the later keys.
  const ProgramRun result = run({"abc"}, "x1\r\x1b[Af\x1b[18~\x1b[19~");
  EXPECT_EQ(result.exitCode, 0);
  // Four keys redraw the menu (x, 1, Enter, Up), f shows F again, F7 shows A, F8 shows
  // B at its first paging prompt; the input ends there and at the menu.
  ASSERT_EQ(result.screens.size(), 10u);
  const std::string row4 = "ABC   3 bytes";
  const std::string frequencyView = viewScreen(row4, {{1, kFrequencyHeader[0]},
                                                      {2, kFrequencyHeader[1]},
                                                      {3, frequencyLine(2, letterName('a'), 'a')},
                                                      {4, frequencyLine(1, letterName('b'), 'b')},
                                                      {21, kMenuBar}});
  for (int i = 0; i <= 5; ++i) EXPECT_EQ(result.screens[i], frequencyView) << i;  // redrawn, nothing else
  EXPECT_EQ(screenRow(result.screens[6], 5), kCodeHeader[0]);                     // F7 is A
  EXPECT_EQ(screenRow(result.screens[6], 7), codeLine(1, letterName('b'), 'b'));
  EXPECT_EQ(screenRow(result.screens[7], 5), kBothHeader[0]);  // F8 is B, on its first page
  EXPECT_EQ(screenRow(result.screens[7], 25), kPagingBar);
}

// The files have different sizes, so the byte count in row 4 tells which one was opened. Switches
// before or after the name are skipped, and of two file names the first is taken.
TEST_F(ProgramTest, ArgumentFormsAUserTypes) {
  dir.file("first.txt", "1");
  dir.file("second.txt", "22");
  dir.file("verylongfilename.text", "333");
  dir.file("sub dir/inner.dat", "4444");
  struct Case {
    std::vector<std::string> arguments;
    std::string row4;
  };
  const Case cases[] = {
      {{"first.txt"}, "FIRST.TXT   1 bytes"},
      {{"FIRST.TXT"}, "FIRST.TXT   1 bytes"},
      {{"verylongfilename.text"}, "VERYLONG.TEX   3 bytes"},
      {{"/q", "second.txt", "/z"}, "SECOND.TXT   2 bytes"},
      {{"first.txt", "second.txt"}, "FIRST.TXT   1 bytes"},
      {{"/x", "/y", "second.txt"}, "SECOND.TXT   2 bytes"},
      {{dir.path() + "/first.txt"}, ""},
  };
  for (const Case& c : cases) {
    const ProgramRun result = run(c.arguments);
    EXPECT_EQ(result.exitCode, 0) << c.arguments[0];
    ASSERT_FALSE(result.screens.empty());
    const std::string row4 = screenRow(result.screens[0], 4);
    // An empty row4 marks the absolute path, whose directory part differs from run to run. Only
    // the last 19 characters are compared, the length of the text expected there.
    if (c.row4.empty()) {
      EXPECT_EQ(row4.substr(row4.size() - 19), "FIRST.TXT   1 bytes") << row4;
    } else {
      EXPECT_EQ(row4, c.row4);
    }
  }
}

// The exact spelling, else the one whole path equal to it ignoring the
// case of a-z, whatever mix of exact and case-equal parts the name has:
// two such paths name nothing.
TEST_F(ProgramTest, ANameEqualToTwoPathsIgnoringCaseNamesNothing) {
  dir.file("Sub/f.txt", "1");
  dir.file("SUB/F.TXT", "22");
  dir.file("upper.txt", "a");
  dir.file("UPPER.TXT", "ccc");
  dir.file("notes.txt", "nnnn");
  dir.file("LongDirectory.Name/readme", "rrrrr");
  // Each entry gives the arguments, the exit code and row 4. The two spellings of a pair hold
  // different numbers of bytes, since both are shown in the same upper case and only the size
  // tells them apart. Directory names are cut to 8 and 3 characters too, hence LONGDIRE.NAM.
  expectNamings({
      {{"Sub/f.txt"}, 0, "SUB\\F.TXT   1 bytes"},
      {{"SUB/F.TXT"}, 0, "SUB\\F.TXT   2 bytes"},
      {{"SUB/f.txt"}, 2, "SUB\\F.TXT- file not found"},
      {{"Sub/F.TXT"}, 2, "SUB\\F.TXT- file not found"},
      {{"sub/f.txt"}, 2, "SUB\\F.TXT- file not found"},
      {{"Upper.txt"}, 2, "UPPER.TXT- file not found"},
      {{"upper.txt"}, 0, "UPPER.TXT   1 bytes"},
      {{"UPPER.TXT"}, 0, "UPPER.TXT   3 bytes"},
      {{"Notes.Txt"}, 0, "NOTES.TXT   4 bytes"},
      {{"./NOTES.TXT"}, 0, ".\\NOTES.TXT   4 bytes"},
      {{"LONGDIRECTORY.NAME/readme"}, 0, "LONGDIRE.NAM\\README   5 bytes"},
  });
}

TEST_F(ProgramTest, CtrlBreakAtAKeyWaitShowsTheMarkAndEndsWith255) {
  dir.file("some.txt", "some text");
  RunOptions options = inScratch();
  options.whileRunning = [](testing_support::RunningProgram& program) {
    // The input stays open: the key wait must wake for the break itself,
    // also for one that comes just before the wait begins.
    kill(program.pid(), SIGINT);
  };
  const ProgramRun result = runTallox({"some.txt"}, "", options);
  EXPECT_EQ(result.exitCode, 255);
  ASSERT_EQ(result.screens.size(), 2u);
  // The mark at the cursor behind the menu bar; its line end scrolls the window.
  EXPECT_EQ(screenRow(result.screens[1], 24), kMenuBar + "^C");
  EXPECT_EQ(screenRow(result.screens[1], 25), "");
  // Row 4 keeps its text although the menu bar moved from row 25 to 24, so the scrolling must stay
  // within the window below the file name.
  EXPECT_EQ(screenRow(result.screens[1], 4), "SOME.TXT   9 bytes");
}

TEST_F(ProgramTest, AFileThatDeliversLessThanItsSizeIsRuntimeError100) {
  const char* candidates[] = {"/sys/kernel/mm/transparent_hugepage/enabled", "/sys/devices/system/cpu/online",
                              "/sys/kernel/profiling"};
  for (const char* path : candidates) {
    struct stat status {};
    // A candidate must exist, be readable and report more than 64 bytes. The first that qualifies
    // is used and ends the test; if none does, the test is skipped.
    if (stat(path, &status) != 0 || status.st_size <= 64 || access(path, R_OK) != 0) continue;
    const ProgramRun result = run({path});
    EXPECT_EQ(result.exitCode, 100) << path;
    ASSERT_EQ(result.screens.size(), 1u);
    EXPECT_NE(screenRow(result.screens[0], 5).find("Reading/Analyzing"), std::string::npos);
    EXPECT_TRUE(result.afterScreens.starts_with("Runtime error 100 at ")) << result.afterScreens;
    // The address behind the message may differ between builds, so only its length is checked.
    // SSSS:OOOO merely holds the place of its nine characters.
    EXPECT_EQ(result.afterScreens.size(), std::string("Runtime error 100 at SSSS:OOOO.\n").size());
    return;
  }
  GTEST_SKIP() << "no file here reports more than it delivers";
}

TEST_F(ProgramTest, AFileThatCannotBeOpenedEndsWith3) {
  // Write-only for everyone, root included: the kernel refuses to read it.
  const char* path = "/proc/sys/vm/drop_caches";
  if (access(path, F_OK) != 0) GTEST_SKIP() << "no write-only file here";
  // The file exists, so the name is found and only the opening fails. That gets its own exit code,
  // 3, where a name that finds nothing ends with 2.
  const ProgramRun result = run({path});
  EXPECT_EQ(result.exitCode, 3);
  ASSERT_EQ(result.screens.size(), 1u);
  EXPECT_EQ(screenRow(result.screens[0], 4), "\\PROC\\SYS\\VM\\DROP_CAC- cannot open");
}

TEST_F(ProgramTest, ASparse5GiBFileIsCountedWhole) {
  const std::string path = dir.file("sparse", "");
  // The file grows without data being written, and its hole reads as zero bytes. 5 * 2^30 is
  // 5368709120, more than 32 bits hold: a 32-bit count would wrap to 1073741824.
  ASSERT_EQ(truncate(path.c_str(), 5LL << 30), 0);
  const ProgramRun result = run({"sparse"}, "A");
  EXPECT_EQ(result.exitCode, 0);
  ASSERT_EQ(result.screens.size(), 3u);
  // Row 4 has room for all ten digits, but the count column is 8 wide, so the views below show
  // whole thousands: 5368709120 / 1000 gives 5368709K.
  const std::string row4 = "SPARSE   5368709120 bytes";
  EXPECT_EQ(result.screens[0], viewScreen(row4, {{1, kFrequencyHeader[0]},
                                                 {2, kFrequencyHeader[1]},
                                                 {3, "5368709K      Null         0"},
                                                 {21, kMenuBar}}));
  // The code view lists every byte value that occurs: code 0 alone holds all the bytes.
  EXPECT_EQ(
      result.screens[1],
      viewScreen(row4,
                 {{1, kCodeHeader[0]}, {2, kCodeHeader[1]}, {3, "      0         Null     5368709K"}, {21, kMenuBar}}));
}

TEST_F(ProgramTest, AClosedStandardOutputEndsTheProgramInsteadOfSpinning) {
  dir.file("some.txt", "text");
  int output[2];
  ASSERT_EQ(pipe(output), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(output[1], 1);
    // The child must give up its copy of the read end as the parent does. While any copy is open
    // the pipe still has a reader, and writes to it would not fail.
    close(output[0]);
    close(output[1]);
    // The codes 121 and 122 tell a failed chdir or exec from an ending of the program itself.
    // _exit leaves without running the exit handlers copied from the test process.
    if (chdir(dir.path().c_str()) != 0) _exit(121);
    std::vector<std::string> command = testing_support::programCommand();
    command.push_back("some.txt");
    std::vector<char*> argv;
    // argv points into the strings of command, so command must be complete before this loop: a
    // later push_back could move the strings and leave the pointers dangling.
    for (std::string& word : command) argv.push_back(word.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(122);
  }
  close(output[0]);  // nobody will ever read the screens
  close(output[1]);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // A program killed by SIGPIPE would fail here. It has to notice the failed write and exit by
  // itself.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 160);  // device write fault, reported nowhere
}

TEST_F(ProgramTest, AnOutputClosedBeforeTheLastScreenEndsWith160) {
  dir.file("hw.txt", "hello world");
  RunOptions options = inScratch();
  options.whileRunning = [](testing_support::RunningProgram& program) {
    // The order matters: with the output still open when the input ends, the last screen could be
    // delivered and the run would end normally. The one screen counted below was read before the
    // close.
    program.closeOutput();
    program.endInput();  // the Escape comes after the reader is gone
  };
  const ProgramRun result = runTallox({"hw.txt"}, "", options);
  EXPECT_EQ(result.exitCode, 160);  // device write fault: the last screen is lost
  ASSERT_EQ(result.screens.size(), 1u);
  EXPECT_EQ(screenRow(result.screens[0], 25), kMenuBar);
}

TEST_F(ProgramTest, ANonBlockingKeyInputWaitsWithoutSpinning) {
  dir.file("hw.txt", "hello world");
  RunOptions options = inScratch();
  options.nonBlockingKeys = true;
  // Static, so that the lambda can use it without a capture even though the duration constructor
  // takes it by reference. The limit at the end is a quarter of it: 0.5 seconds of processor time
  // for a wait of 2 seconds.
  static constexpr double kWaitSeconds = 2;
  options.whileRunning = [](testing_support::RunningProgram& program) {
    std::this_thread::sleep_for(std::chrono::duration<double>(kWaitSeconds));
    program.endInput();
  };
  options.callRepeatable = true;
  const ProgramRun result = runTallox({"hw.txt"}, "", options);
  EXPECT_EQ(result.exitCode, 0);
  ASSERT_EQ(result.screens.size(), 2u);  // the menu, then the last screen after the input ended
  // A bound on the resources the wait takes, not on its speed: a wait that
  // retried its read would burn the whole time.
  EXPECT_LT(result.cpuSeconds, kWaitSeconds / 4) << result.cpuSeconds;
}
