// The real binary in a tmux pane: glyphs, attributes, keys, restoring.
#include "platform/posix/terminal.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

#include "tests/program_runner.h"

using testing_support::TemporaryDirectory;

namespace {

std::string shellOutput(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  pclose(pipe);
  return output;
}

std::string quoted(const std::string& text) {
  std::string result = "'";
  for (char c : text) result += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return result + "'";
}

// One line naming the input modes that are on, such as "icanon,echo,".
const std::string kTerminalModes = "stty -a | tr ' ;' '\\n\\n' | grep -x -e echo -e icanon | tr '\\n' ,";

// One tmux server of its own per session, so tests never meet.
class TmuxPane {
 public:
  TmuxPane(int columns, int rows, const std::string& shellCommand)
      : server_("tallox-test-" + std::to_string(getpid()) + "-" + std::to_string(counter_++)) {
    tmux("new-session -d -x " + std::to_string(columns) + " -y " + std::to_string(rows) + " " +
         quoted(shellCommand + "; echo EXIT=$?; " + kTerminalModes + "; sleep 600"));
  }
  ~TmuxPane() { tmux("kill-server"); }
  std::string capture(bool withAttributes = false, bool history = false) {
    return tmux(std::string("capture-pane -p") + (withAttributes ? " -e" : "") + (history ? " -S -100" : ""));
  }
  void keys(const std::string& tmuxKeys) { tmux("send-keys " + tmuxKeys); }
  void resize(int columns, int rows) {
    tmux("resize-window -x " + std::to_string(columns) + " -y " + std::to_string(rows));
  }
  // Sends a signal to the program the pane's shell runs.
  void signalProgram(const std::string& name) {
    const std::string shellPid = tmux("display-message -p '#{pane_pid}'");
    shellOutput("pkill -" + name + " -P " + shellPid);
  }
  // Waits until the pane shows `text`; false after 10 seconds.
  bool waitFor(const std::string& text) {
    for (int i = 0; i < 200; ++i) {
      if (capture().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  std::vector<std::string> lines() {
    std::vector<std::string> result;
    const std::string text = capture();
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
      result.push_back(text.substr(start, end - start));
    }
    return result;
  }

 private:
  std::string tmux(const std::string& arguments) {
    return shellOutput("tmux -L " + server_ + " " + arguments + " 2>&1");
  }
  static inline int counter_ = 0;
  std::string server_;
};

bool haveTmux() { return system("command -v tmux >/dev/null 2>&1") == 0; }

class TerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
    dir.file("hello.txt", "hello world");
  }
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
  ASSERT_GE(rows.size(), 25u);
  EXPECT_TRUE(rows[0].starts_with("╔═ TALLOX ═")) << rows[0];
  EXPECT_TRUE(rows[0].ends_with(" ═╗")) << rows[0];
  EXPECT_TRUE(rows[2].starts_with("╚═ ")) << rows[2];
  EXPECT_EQ(rows[3], "HELLO.TXT   11 bytes");
  EXPECT_EQ(rows[6], "       3        l        108");
  const std::string attributes = pane.capture(true);
  EXPECT_NE(attributes.find("\x1b[7m ESC\x1b[0m"), std::string::npos) << attributes;
  EXPECT_NE(attributes.find("\x1b[7m F"), std::string::npos);

  pane.keys("F8");  // the combined view, first page
  ASSERT_TRUE(pane.waitFor("↓ -more"));
  EXPECT_EQ(pane.lines()[24], " ESC-exit    ↓ -more");
  EXPECT_EQ(pane.lines()[4], " Frequency    Char      Ascii            Ascii     Char      Frequency");
  pane.keys("Escape");
  ASSERT_TRUE(pane.waitFor("display by"));
  pane.keys("F7");  // the code view
  ASSERT_TRUE(pane.waitFor("Ascii code     Char"));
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
  EXPECT_EQ(rows[15], "icanon,echo,");
}

TEST_F(TerminalTest, CtrlCShowsTheBreakMarkAndEndsWith255) {
  TmuxPane pane(80, 25, run("hello.txt"));
  ASSERT_TRUE(pane.waitFor("display by"));
  pane.keys("C-c");
  ASSERT_TRUE(pane.waitFor("EXIT=255"));
  const std::string text = pane.capture();
  EXPECT_NE(text.find("Both^C"), std::string::npos) << text;
  EXPECT_NE(text.find("icanon,echo,"), std::string::npos);
}

TEST_F(TerminalTest, TerminationSignalsRestoreTheTerminal) {
  struct Case {
    const char* signal;
    const char* exit;
  };
  for (const Case& c : {Case{"TERM", "EXIT=143"}, Case{"HUP", "EXIT=129"}}) {
    TmuxPane pane(80, 25, run("hello.txt"));
    ASSERT_TRUE(pane.waitFor("display by"));
    pane.signalProgram(c.signal);
    ASSERT_TRUE(pane.waitFor(c.exit)) << c.signal;
    // The menu bar on the last row stays whole; the shell's lines come below it.
    const auto rows = pane.lines();
    const auto menu = std::find(rows.begin(), rows.end(), " ESC-exit  or  display by  Frequency  AsciiCode  Both");
    const auto exit = std::find(rows.begin(), rows.end(), c.exit);
    EXPECT_TRUE(menu != rows.end() && exit != rows.end() && menu < exit) << pane.capture();
    EXPECT_NE(pane.capture().find("icanon,echo,"), std::string::npos) << c.signal;
  }
}

TEST_F(TerminalTest, ANameWithAnEscapeSequenceIsEchoedAsGlyphs) {
  dir.file("\x1b[2J", "boom");
  TmuxPane pane(80, 25, run("\"$(printf '\\033[2J')\""));
  ASSERT_TRUE(pane.waitFor("display by"));
  const auto rows = pane.lines();
  EXPECT_EQ(rows[3], "←[2J   4 bytes");
  EXPECT_TRUE(rows[0].starts_with("╔═ TALLOX")) << rows[0];
}

TEST_F(TerminalTest, PanesOfOtherSizesShowTheScreenAtTheTopLeftWithoutWrapping) {
  {
    TmuxPane large(100, 30, run("hello.txt"));
    ASSERT_TRUE(large.waitFor("display by"));
    const auto rows = large.lines();
    EXPECT_EQ(rows[3], "HELLO.TXT   11 bytes");
    EXPECT_TRUE(rows[24].starts_with(" ESC-exit  or  display by")) << rows[24];
    EXPECT_EQ(rows[25], "");
  }
  TmuxPane small(60, 20, run("hello.txt"));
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
  EXPECT_TRUE(rows[0].ends_with("(c) The Tallox developers ═╗")) << rows[0];
  EXPECT_EQ(rows[3], "HELLO.TXT   11 bytes");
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
