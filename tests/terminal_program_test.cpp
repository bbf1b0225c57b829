// The real binary in a tmux pane: glyphs, attributes, keys, restoring.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <map>

#include "platform/posix/terminal.h"
#include "tests/support/program_runner.h"
#include "tests/support/read_hold.h"
#include "tests/support/tmux_pane.h"
#include "tests/support/view_walk.h"

using testing_support::kTerminalModes;
using testing_support::quoted;
using testing_support::splitLines;
using testing_support::TemporaryDirectory;
using testing_support::TmuxPane;

namespace {

class TerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing_support::haveTmux()) GTEST_SKIP() << "tmux is not installed";
    dir.file("hello.txt", "hello world");
    // Twenty values: a first page of 18 lines down to "c", then "b" and "a".
    std::string page;
    for (int i = 0; i < 20; ++i) page += std::string(static_cast<std::size_t>(i + 1), static_cast<char>('a' + i));
    dir.file("page.txt", page);
  }
  std::string run(const std::string& arguments, const std::vector<std::string>& launcher = {}) {
    std::string command = "cd " + quoted(dir.path()) + " &&";
    for (const std::string& word : launcher) command += " " + quoted(word);
    return command + " " + TALLOX_BINARY + " " + arguments;
  }
  // The screens of a headless run with the same arguments and keys, as lines.
  std::vector<std::vector<std::string>> headlessScreens(const std::vector<std::string>& arguments,
                                                        const std::string& keys) {
    testing_support::RunOptions options;
    options.workingDirectory = dir.path();
    std::vector<std::vector<std::string>> screens;
    for (const std::string& screen : testing_support::runTallox(arguments, keys, options).screens) {
      screens.push_back(splitLines(screen));
    }
    return screens;
  }
  TemporaryDirectory dir;
};

// The first `count` characters of a UTF-8 line.
std::string firstCharacters(const std::string& line, int count) {
  std::size_t end = 0;
  for (int taken = 0; end < line.size(); ++end) {
    const bool startsCharacter = (static_cast<unsigned char>(line[end]) & 0xC0) != 0x80;
    if (startsCharacter && taken++ == count) break;
  }
  return line.substr(0, end);
}

// What a pane of `columns` x `rows` shows of a screen: its bottom rows and
// left columns, trailing spaces removed as tmux shows them.
std::vector<std::string> bottomLeft(const std::vector<std::string>& screen, int columns, int rows) {
  std::vector<std::string> shown;
  for (std::size_t row = screen.size() - static_cast<std::size_t>(rows); row < screen.size(); ++row) {
    std::string line = firstCharacters(screen[row], columns);
    line.erase(line.find_last_not_of(' ') + 1);
    shown.push_back(line);
  }
  return shown;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// The pane's screen once two captures in a row agree.
std::string settledScreen(TmuxPane& pane) {
  std::string last = pane.capture(true);
  pane.waitUntil([&] {
    const std::string now = pane.capture(true);
    const bool same = now == last;
    last = now;
    return same;
  });
  return last;
}

// The terminal as the shell wants it: autowrap on, cursor shown, and the
// line the pane's command prints with the input modes.
void expectHandedBack(TmuxPane& pane, const std::string& when) {
  ASSERT_TRUE(pane.waitFor(testing_support::kModesShown)) << when << "\n" << pane.capture();
  EXPECT_EQ(pane.format("#{wrap_flag}"), "1") << when;
  EXPECT_EQ(pane.format("#{cursor_flag}"), "1") << when;
  EXPECT_NE(pane.capture().find("icanon,echo,"), std::string::npos) << when << "\n" << pane.capture();
}

const std::string kPagingBar = " ESC-exit    ↓ -more";
const std::string kMenuBar = " ESC-exit  or  display by  Frequency  AsciiCode  Both";

}  // namespace

TEST_F(TerminalTest, DrawsTheBannerBarAndViewsWithTheirGlyphsAndAttributes) {
  TmuxPane pane(80, 25, run("hello.txt"));
  ASSERT_TRUE(pane.waitFor("display by"));
  testing_support::expectTheFirstScreenOfHelloWorld(pane);
  EXPECT_EQ(pane.format("#{wrap_flag}"), "0");  // nothing the program draws can wrap
  const std::string attributes = pane.capture(true);
  EXPECT_NE(attributes.find("\x1b[7m ESC\x1b[0m"), std::string::npos) << attributes;
  EXPECT_NE(attributes.find("\x1b[7m F"), std::string::npos);

  testing_support::expectTheViewsOfHelloWorld(pane);
}

TEST_F(TerminalTest, EscapeLeavesTheLastPageAndACookedTerminal) {
  TmuxPane pane(80, 25, run("hello.txt"));
  ASSERT_TRUE(pane.waitFor("display by"));
  testing_support::expectEscapeToLeaveTheLastPageOfHelloWorld(pane);
  expectHandedBack(pane, "after Escape");
}

TEST_F(TerminalTest, CtrlCShowsTheBreakMarkAndEndsWith255) {
  TmuxPane pane(80, 25, run("hello.txt"));
  ASSERT_TRUE(pane.waitFor("display by"));
  pane.keys("C-c");
  ASSERT_TRUE(pane.waitFor("EXIT=255"));
  const std::string text = pane.capture();
  EXPECT_NE(text.find("Both^C"), std::string::npos) << text;
  expectHandedBack(pane, "after Ctrl-C");
}

TEST_F(TerminalTest, EverySignalThatEndsTheProgramRestoresTheTerminalFirst) {
  struct Case {
    const char* name;
    int number;
  };
  for (const Case& c : {Case{"TERM", SIGTERM}, Case{"HUP", SIGHUP}, Case{"QUIT", SIGQUIT}, Case{"USR1", SIGUSR1},
                        Case{"USR2", SIGUSR2}, Case{"ALRM", SIGALRM}, Case{"XCPU", SIGXCPU}, Case{"XFSZ", SIGXFSZ},
                        Case{"VTALRM", SIGVTALRM}, Case{"PROF", SIGPROF}, Case{"SEGV", SIGSEGV}}) {
    TmuxPane pane(80, 25, "ulimit -c 0; " + run("hello.txt"));  // no core files from QUIT and SEGV
    ASSERT_TRUE(pane.waitFor("display by")) << c.name;
    pane.signalProgram(c.name);
    const std::string exit = "EXIT=" + std::to_string(128 + c.number);  // the signal's own status
    ASSERT_TRUE(pane.waitFor(exit)) << c.name << "\n" << pane.capture();
    // The menu bar on the last row stays whole; the shell's lines come below it.
    const auto rows = pane.lines();
    const auto menu = std::find(rows.begin(), rows.end(), kMenuBar);
    const auto shell =
        std::find_if(rows.begin(), rows.end(), [&](const std::string& row) { return row.ends_with(exit); });
    EXPECT_TRUE(menu != rows.end() && shell != rows.end() && menu < shell) << c.name << "\n" << pane.capture();
    expectHandedBack(pane, c.name);
  }
}

// The escape would split the command tail: "?" stands in its place.
TEST_F(TerminalTest, ANameWithAnEscapeSequenceReachesTheTerminalAsAQuestionMark) {
  dir.file("\x1b[2J", "boom");
  TmuxPane pane(80, 25, run("\"$(printf '\\033[2J')\""));
  ASSERT_TRUE(pane.waitFor("display by"));
  const auto rows = pane.lines();
  EXPECT_EQ(rows[3], "?[2J   4 bytes");
  EXPECT_TRUE(rows[0].starts_with("╔═ TALLOX")) << rows[0];
}

TEST_F(TerminalTest, ALargerPaneShowsTheScreenAtTheTopLeft) {
  TmuxPane large(100, 30, run("hello.txt"));
  ASSERT_TRUE(large.waitFor("display by"));
  const auto rows = large.lines();
  EXPECT_EQ(rows[3], "HELLO.TXT   11 bytes");
  EXPECT_TRUE(rows[24].starts_with(" ESC-exit  or  display by")) << rows[24];
  EXPECT_EQ(rows[25], "");
}

TEST_F(TerminalTest, SmallerPanesShowTheBottomRowsAndLeftColumnsAtEveryPrompt) {
  const auto screens = headlessScreens({"page.txt"}, " \x1b");  // the paging prompt, the menu, the end
  ASSERT_EQ(screens.size(), 3u);
  for (const auto& [columns, rows] : {std::pair{80, 24}, std::pair{60, 20}}) {
    const std::string size = std::to_string(columns) + "x" + std::to_string(rows);
    TmuxPane pane(columns, rows, run("page.txt"));
    ASSERT_TRUE(pane.waitFor("↓ -more")) << size << "\n" << pane.capture();
    const auto firstPage = bottomLeft(screens[0], columns, rows);
    EXPECT_TRUE(pane.waitUntil([&] { return pane.lines() == firstPage; })) << size << "\n" << pane.capture();
    const auto shown = pane.lines();
    ASSERT_EQ(shown.size(), static_cast<std::size_t>(rows));
    EXPECT_EQ(shown[rows - 1], kPagingBar) << size;
    EXPECT_EQ(shown[rows - 2], "       3        c         99") << size;  // the last data row, right above it

    pane.keys("Space");
    const auto menu = bottomLeft(screens[1], columns, rows);
    EXPECT_TRUE(pane.waitUntil([&] { return pane.lines() == menu; })) << size << "\n" << pane.capture();
    EXPECT_EQ(pane.lines()[rows - 1], kMenuBar) << size;

    pane.keys("Escape");  // the menu bar goes, the last page stays
    ASSERT_TRUE(pane.waitFor("EXIT=0")) << size;
    const auto after = pane.lines();
    const auto last = std::find(after.begin(), after.end(), "       1        a         97");
    ASSERT_TRUE(last != after.end() && last + 1 != after.end()) << size << "\n" << pane.capture();
    EXPECT_EQ(last[1], "EXIT=0") << size;  // the shell goes on right below it
    expectHandedBack(pane, size);
  }
}

TEST_F(TerminalTest, AResizeRedrawsTheWholeScreenAndShrinkingKeepsTheBars) {
  const auto screens = headlessScreens({"page.txt"}, "");
  ASSERT_FALSE(screens.empty());
  TmuxPane pane(80, 24, run("page.txt"));
  ASSERT_TRUE(pane.waitFor("↓ -more"));
  for (const auto& [columns, rows] :
       {std::pair{80, 24}, std::pair{80, 25}, std::pair{80, 24}, std::pair{60, 20}, std::pair{80, 25}}) {
    pane.resize(columns, rows);
    const auto expected = bottomLeft(screens[0], columns, rows);
    EXPECT_TRUE(pane.waitUntil([&] { return pane.lines() == expected; })) << columns << "x" << rows << "\n"
                                                                          << pane.capture();
  }
}

TEST_F(TerminalTest, CtrlZHandsTheTerminalBackAndFgTakesItAgain) {
  const std::string command = run("page.txt");
  TmuxPane undisturbed(80, 25, TmuxPane::kInteractiveShell);
  ASSERT_TRUE(undisturbed.waitFor(TmuxPane::kPrompt));
  undisturbed.typeLine(command);
  ASSERT_TRUE(undisturbed.waitFor("↓ -more"));
  const std::string firstPage = settledScreen(undisturbed);
  const std::string cursor = undisturbed.format("#{cursor_x},#{cursor_y}");
  undisturbed.keys("Space");
  ASSERT_TRUE(undisturbed.waitFor("display by"));
  const std::string menu = settledScreen(undisturbed);

  TmuxPane pane(80, 25, TmuxPane::kInteractiveShell);
  ASSERT_TRUE(pane.waitFor(TmuxPane::kPrompt));
  pane.typeLine(command);
  ASSERT_TRUE(pane.waitFor("↓ -more"));
  pane.keys("C-z");
  ASSERT_TRUE(pane.waitFor("Stopped")) << pane.capture();
  pane.typeLine(kTerminalModes);
  ASSERT_TRUE(pane.waitFor("icanon,echo,")) << pane.capture();
  expectHandedBack(pane, "stopped");
  const auto stopped = pane.lines();
  EXPECT_TRUE(std::find(stopped.begin(), stopped.end(), kPagingBar) != stopped.end()) << pane.capture();

  pane.typeLine("fg");
  EXPECT_TRUE(pane.waitUntil([&] { return pane.capture(true) == firstPage; })) << pane.capture();
  EXPECT_EQ(pane.format("#{cursor_x},#{cursor_y}"), cursor);
  EXPECT_EQ(pane.format("#{wrap_flag}"), "0");
  pane.keys("Space");  // raw again: the key pages without an Enter
  EXPECT_TRUE(pane.waitUntil([&] { return pane.capture(true) == menu; })) << pane.capture();
}

// A resize while the count waits half-way (a preloaded library) is drawn
// at the count's next mark: what follows fits the new size.
TEST_F(TerminalTest, AResizeMidCountRedrawsForTheNewSize) {
  if (!testing_support::ReadHold::possible()) GTEST_SKIP() << "no library can be preloaded into this program";
  dir.file("text", std::string(std::size_t{2} << 20, 't'));
  const auto screens = headlessScreens({"text"}, "");
  ASSERT_FALSE(screens.empty());
  testing_support::ReadHold hold(std::int64_t{1} << 20);
  TmuxPane pane(80, 25, run("text", hold.launcher()));
  ASSERT_TRUE(hold.waitUntilHeld()) << pane.capture();
  pane.resize(60, 20);
  ASSERT_TRUE(hold.waitUntilSignalHandled()) << pane.capture();
  hold.release();
  const auto expected = bottomLeft(screens[0], 60, 20);
  EXPECT_TRUE(pane.waitUntil([&] { return pane.lines() == expected; })) << pane.capture();
}

// The count is held half-way (a preloaded library) while the keys and
// Ctrl-Z come, so they come mid-count on any machine.
TEST_F(TerminalTest, KeysTypedAheadOfCtrlZStayTheProgramsInTheirOrder) {
  if (!testing_support::ReadHold::possible()) GTEST_SKIP() << "no library can be preloaded into this program";
  dir.file("zeros", std::string(std::size_t{2} << 20, '\0'));
  const auto screens = headlessScreens({"zeros"}, "ab");  // the menu, the code view, the combined view
  ASSERT_GE(screens.size(), 3u);
  testing_support::ReadHold hold(std::int64_t{1} << 20);
  TmuxPane pane(80, 25, TmuxPane::kInteractiveShell);
  ASSERT_TRUE(pane.waitFor(TmuxPane::kPrompt));
  pane.typeLine(run("zeros", hold.launcher()));
  ASSERT_TRUE(hold.waitUntilHeld()) << pane.capture();
  pane.keys("a b C-z");  // typed while the count waits, unread yet
  // The stop is noted now and taken at the count's next mark.
  ASSERT_TRUE(hold.waitUntilSignalHandled()) << pane.capture();
  hold.release();
  ASSERT_TRUE(pane.waitFor("Stopped")) << pane.capture();
  pane.typeLine("fg");  // a shell that had taken the keys would read "abfg"
  EXPECT_TRUE(pane.waitUntil([&] { return pane.lines() == screens[2]; })) << pane.capture();
}

TEST_F(TerminalTest, ADumbTerminalGetsTheScreensAsTextAndStillGivesKeysAtOnce) {
  const auto screens = headlessScreens({"page.txt"}, " \x1b");
  ASSERT_EQ(screens.size(), 3u);
  for (const std::string setting : {"export TERM=dumb", "unset TERM"}) {
    TmuxPane pane(80, 25, setting + "; " + run("page.txt"));
    ASSERT_TRUE(pane.waitFor("↓ -more")) << setting;
    pane.keys("Space");  // no Enter: the terminal is in raw mode
    ASSERT_TRUE(pane.waitFor("display by")) << setting << "\n" << pane.capture();
    pane.keys("Escape");
    ASSERT_TRUE(pane.waitFor("EXIT=0")) << setting << "\n" << pane.capture();
    // Each screen as its lines, one after the other, nothing drawn in place.
    const std::string text = pane.capture(false, true);
    std::size_t at = 0;
    for (const auto& screen : screens) {
      at = text.find(joined(screen), at);
      ASSERT_NE(at, std::string::npos) << setting << "\n" << text;
      at += joined(screen).size();
    }
    EXPECT_EQ(text.find("\x1b"), std::string::npos);
    expectHandedBack(pane, setting);
  }
}

// The shell writes its lines below the last text screen while the program
// is stopped; fg writes the screen again, with no key pressed.
TEST_F(TerminalTest, ADumbTerminalGetsTheCurrentScreenAgainAfterFg) {
  const auto screens = headlessScreens({"page.txt"}, "");
  ASSERT_FALSE(screens.empty());
  const std::string firstScreen = joined(screens[0]);
  const auto copiesShown = [](TmuxPane& pane, const std::string& text) {
    const std::string shown = pane.capture(false, true);
    int copies = 0;
    for (std::size_t at = shown.find(text); at != std::string::npos; at = shown.find(text, at + text.size())) ++copies;
    return copies;
  };
  TmuxPane pane(80, 25, TmuxPane::kInteractiveShell);
  ASSERT_TRUE(pane.waitFor(TmuxPane::kPrompt));
  pane.typeLine("export TERM=dumb");
  pane.typeLine(run("page.txt"));
  ASSERT_TRUE(pane.waitUntil([&] { return copiesShown(pane, firstScreen) == 1; })) << pane.capture(false, true);
  pane.keys("C-z");
  ASSERT_TRUE(pane.waitFor("Stopped")) << pane.capture();
  pane.typeLine("fg");
  EXPECT_TRUE(pane.waitUntil([&] { return copiesShown(pane, firstScreen) == 2; })) << pane.capture(false, true);
  pane.keys("Space");  // raw again: the key pages without an Enter
  EXPECT_TRUE(pane.waitFor("display by")) << pane.capture();
  pane.keys("Escape");
  EXPECT_TRUE(pane.waitFor(TmuxPane::kPrompt)) << pane.capture();
}

// A terminal gives 0 for a Ctrl-D and would go on reading after it: the
// first end is the end, so one Ctrl-D after a line ends the count.
TEST_F(TerminalTest, OneCtrlDEndsTheCsvOfATerminal) {
  TmuxPane pane(80, 25, run("--csv - > counts.csv"));
  pane.keys("a b c Enter C-d");
  ASSERT_TRUE(pane.waitFor("EXIT=0")) << pane.capture();
  std::ifstream csv(dir.path() + "/counts.csv");
  std::map<int, long long> counts;
  std::string row;
  std::getline(csv, row);
  EXPECT_EQ(row, "code,name,count");
  while (std::getline(csv, row)) {
    counts[std::stoi(row.substr(0, row.find(',')))] = std::stoll(row.substr(row.rfind(',') + 1));
  }
  ASSERT_EQ(counts.size(), 256u);
  for (const auto& [code, count] : counts) {
    EXPECT_EQ(count, code == 'a' || code == 'b' || code == 'c' || code == '\n' ? 1 : 0) << code;
  }
}

TEST_F(TerminalTest, WhatTheTerminalShowedGoesToItsScrollback) {
  TmuxPane pane(80, 25, "echo OLD-CONTENT; " + run("hello.txt"));
  ASSERT_TRUE(pane.waitFor("display by"));
  EXPECT_EQ(pane.capture().find("OLD-CONTENT"), std::string::npos);
  EXPECT_NE(pane.capture(false, true).find("OLD-CONTENT"), std::string::npos);
}

TEST(TerminalRendering, AttributesBecomeSgrSequences) {
  struct Case {
    int attribute;
    const char* sgr;
  };
  for (const Case& c : {Case{0x07, "\x1b[0m"}, Case{0x0F, "\x1b[0;1m"}, Case{0x70, "\x1b[0;7m"},
                        Case{0x87, "\x1b[0;5m"}, Case{0x1E, "\x1b[0;93;44m"}, Case{0x4F, "\x1b[0;97;41m"},
                        Case{0x61, "\x1b[0;34;43m"}, Case{0x03, "\x1b[0;36;40m"}, Case{0xF0, "\x1b[0;7;5m"}}) {
    EXPECT_EQ(platform::posix::sgrFor(static_cast<std::uint8_t>(c.attribute)), c.sgr) << c.attribute;
  }
}
