// The real binary in a tmux pane: glyphs, attributes, keys, restoring.
#include "platform/posix/terminal.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "tests/program_runner.h"
#include "tests/tmux_pane.h"

using testing_support::quoted;
using testing_support::TemporaryDirectory;
using testing_support::TmuxPane;

namespace {

// Each test starts the program in a pane of its own, from a scratch directory that holds
// hello.txt. Pane and program run beside the test, so every test waits for a text to show before
// it reads rows, and asserts on that wait so that a program that never drew ends the test there.
class TerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp and keeps the test body from running, so no pane is made
    // without tmux.
    if (!testing_support::haveTmux()) GTEST_SKIP() << "tmux is not installed";
    dir.file("hello.txt", "hello world");
  }
  // The arguments go into the shell line unquoted. A test whose file name needs quoting brings its
  // own quotes.
  std::string run(const std::string& arguments) {
    return "cd " + quoted(dir.path()) + " && " + TALLOX_BINARY + " " + arguments;
  }
  TemporaryDirectory dir;
};

}  // namespace

TEST_F(TerminalTest, DrawsTheBannerBarAndViewsWithTheirGlyphsAndAttributes) {
  TmuxPane pane(80, 25, run("hello.txt"));
  ASSERT_TRUE(pane.waitFor("display by"));
  const auto rows = pane.lines();
  // The checks below index up to row 24, so a shorter capture has to end the test here. Rows count
  // from 0: screen row 25 is rows[24].
  ASSERT_GE(rows.size(), 25u);
  EXPECT_TRUE(rows[0].starts_with("╔═ TALLOX ═")) << rows[0];
  EXPECT_TRUE(rows[0].ends_with(" ═╗")) << rows[0];
  EXPECT_TRUE(rows[2].starts_with("╚═ ")) << rows[2];
  EXPECT_EQ(rows[3], "HELLO.TXT   11 bytes");
  // "hello world" has 8 different characters, which fill rows 6 to 13. The l, counted 3 times,
  // comes first, with its code 108.
  EXPECT_EQ(rows[6], "       3        l        108");
  const std::string attributes = pane.capture(true);
  // The capture with attributes keeps the SGR sequences: ESC[7m turns reverse video on and ESC[0m
  // ends it.
  EXPECT_NE(attributes.find("\x1b[7m ESC\x1b[0m"), std::string::npos) << attributes;
  EXPECT_NE(attributes.find("\x1b[7m F"), std::string::npos);

  pane.keys("F8");  // the combined view, first page
  ASSERT_TRUE(pane.waitFor("↓ -more"));
  EXPECT_EQ(pane.lines()[24], " ESC-exit    ↓ -more");
  EXPECT_EQ(pane.lines()[4], " Frequency    Char      Ascii            Ascii     Char      Frequency");
  // Escape inside the combined view goes back to the menu bar. At the menu bar itself it ends the
  // program, as the next test shows.
  pane.keys("Escape");
  ASSERT_TRUE(pane.waitFor("display by"));
  pane.keys("F7");  // the code view
  ASSERT_TRUE(pane.waitFor("Ascii code     Char"));
  // 119 is the highest code in "hello world", so the code view starts with w in its first data
  // row.
  EXPECT_EQ(pane.lines()[6], "    119           w             1");
}

TEST_F(TerminalTest, EscapeLeavesTheLastPageAndACookedTerminal) {
  TmuxPane pane(80, 25, run("hello.txt"));
  ASSERT_TRUE(pane.waitFor("display by"));
  pane.keys("Escape");
  ASSERT_TRUE(pane.waitFor("EXIT=0"));
  const auto rows = pane.lines();
  EXPECT_EQ(rows[3], "HELLO.TXT   11 bytes");
  EXPECT_EQ(rows[13], "       1        h        104");  // the last page stays readable
  EXPECT_EQ(rows[14], "EXIT=0");                        // the shell goes on right below it
  // Both names stand in this line only when line input and echo are on again after the program.
  EXPECT_EQ(rows[15], "icanon,echo,");
}

TEST_F(TerminalTest, CtrlCShowsTheBreakMarkAndEndsWith255) {
  TmuxPane pane(80, 25, run("hello.txt"));
  ASSERT_TRUE(pane.waitFor("display by"));
  pane.keys("C-c");
  ASSERT_TRUE(pane.waitFor("EXIT=255"));
  const std::string text = pane.capture();
  // "Both" is the last word of the menu bar, so the mark has to follow it directly.
  EXPECT_NE(text.find("Both^C"), std::string::npos) << text;
  EXPECT_NE(text.find("icanon,echo,"), std::string::npos);
}

TEST_F(TerminalTest, TerminationSignalsRestoreTheTerminal) {
  struct Case {
    const char* signal;
    const char* exit;
  };
  // A shell reports a program ended by a signal as 128 plus the signal's number: 128 + 15 for
  // TERM, 128 + 1 for HUP.
  for (const Case& c : {Case{"TERM", "EXIT=143"}, Case{"HUP", "EXIT=129"}}) {
    TmuxPane pane(80, 25, run("hello.txt"));
    ASSERT_TRUE(pane.waitFor("display by"));
    // The signal goes to the shell's child and not to the shell, which therefore lives on to print
    // the exit line.
    pane.signalProgram(c.signal);
    ASSERT_TRUE(pane.waitFor(c.exit)) << c.signal;
    // The menu bar on the last row stays whole; the shell's lines come below it.
    const auto rows = pane.lines();
    // The whole row has to match. Had the shell written over part of the bar, find would give
    // rows.end() and the check below would fail.
    const auto menu = std::find(rows.begin(), rows.end(), " ESC-exit  or  display by  Frequency  AsciiCode  Both");
    const auto exit = std::find(rows.begin(), rows.end(), c.exit);
    EXPECT_TRUE(menu != rows.end() && exit != rows.end() && menu < exit) << pane.capture();
    EXPECT_NE(pane.capture().find("icanon,echo,"), std::string::npos) << c.signal;
  }
}

TEST_F(TerminalTest, ANameWithAnEscapeSequenceIsEchoedAsGlyphs) {
  dir.file("\x1b[2J", "boom");
  // The pane's shell makes the escape byte from \033 through printf, and the double quotes keep
  // the name one argument. Sent raw to a terminal, ESC[2J would erase the screen.
  TmuxPane pane(80, 25, run("\"$(printf '\\033[2J')\""));
  ASSERT_TRUE(pane.waitFor("display by"));
  const auto rows = pane.lines();
  // Code 27 is drawn as code page 437's left arrow, and "boom" gives the 4 bytes.
  EXPECT_EQ(rows[3], "←[2J   4 bytes");
  EXPECT_TRUE(rows[0].starts_with("╔═ TALLOX")) << rows[0];
}

TEST_F(TerminalTest, PanesOfOtherSizesShowTheScreenAtTheTopLeftWithoutWrapping) {
  {
    // The braces end this pane, and its tmux server with it, before the small one starts.
    TmuxPane large(100, 30, run("hello.txt"));
    ASSERT_TRUE(large.waitFor("display by"));
    const auto rows = large.lines();
    EXPECT_EQ(rows[3], "HELLO.TXT   11 bytes");
    EXPECT_TRUE(rows[24].starts_with(" ESC-exit  or  display by")) << rows[24];
    EXPECT_EQ(rows[25], "");
  }
  TmuxPane small(60, 20, run("hello.txt"));
  // The menu bar belongs to row 25, which a pane of 20 rows does not show, so the file's heading
  // is awaited instead.
  ASSERT_TRUE(small.waitFor("HELLO.TXT"));
  const auto rows = small.lines();
  ASSERT_EQ(rows.size(), 20u);
  EXPECT_TRUE(rows[0].starts_with("╔═ TALLOX ═")) << rows[0];
  EXPECT_EQ(rows[3], "HELLO.TXT   11 bytes");
  EXPECT_EQ(rows[6], "       3        l        108");  // no row pushed down by a wrap
  small.keys("Escape");
  ASSERT_TRUE(small.waitFor("EXIT=0"));
}

TEST_F(TerminalTest, AResizeRedrawsTheWholeScreen) {
  TmuxPane pane(60, 20, run("hello.txt"));
  ASSERT_TRUE(pane.waitFor("HELLO.TXT"));
  pane.resize(80, 25);
  ASSERT_TRUE(pane.waitFor("AsciiCode  Both"));  // the menu bar's row and columns now fit
  const auto rows = pane.lines();
  ASSERT_EQ(rows.size(), 25u);
  // This text runs up to column 78, past the 60 columns the pane began with, so it can only come
  // from drawing after the resize.
  EXPECT_TRUE(rows[0].ends_with("(c) The Tallox developers ═╗")) << rows[0];
  EXPECT_EQ(rows[3], "HELLO.TXT   11 bytes");
}

TEST_F(TerminalTest, WhatTheTerminalShowedGoesToItsScrollback) {
  TmuxPane pane(80, 25, "echo OLD-CONTENT; " + run("hello.txt"));
  ASSERT_TRUE(pane.waitFor("display by"));
  // The old line has left the visible pane, and the next check finds it with the history included:
  // it was scrolled away, not erased.
  EXPECT_EQ(pane.capture().find("OLD-CONTENT"), std::string::npos);
  EXPECT_NE(pane.capture(false, true).find("OLD-CONTENT"), std::string::npos);
}

TEST(TerminalRendering, AttributesBecomeSgrSequences) {
  struct Case {
    int attribute;
    const char* sgr;
  };
  // The low four bits are the foreground, bits 4 to 6 the background and bit 7 blinking. PC
  // colours count blue as 1 and red as 4, SGR the other way round, so 0x1E, bright yellow on blue,
  // becomes 93;44. Light grey on black, bright or reversed, goes without colour numbers and keeps
  // the terminal's own colours.
  for (const Case& c : {Case{0x07, "\x1b[0m"}, Case{0x0F, "\x1b[0;1m"}, Case{0x70, "\x1b[0;7m"},
                        Case{0x87, "\x1b[0;5m"}, Case{0x1E, "\x1b[0;93;44m"}, Case{0x4F, "\x1b[0;97;41m"},
                        Case{0x61, "\x1b[0;34;43m"}, Case{0x03, "\x1b[0;36;40m"}, Case{0xF0, "\x1b[0;7;5m"}}) {
    // The attribute is kept as an int so that a failure prints it as a number; a std::uint8_t
    // would print as a character.
    EXPECT_EQ(platform::posix::sgrFor(static_cast<std::uint8_t>(c.attribute)), c.sgr) << c.attribute;
  }
}
