// tallox.exe on wine's console in a tmux pane: glyphs, the bars' reverse
// video, keys, and the console handed back on the way out.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/program_runner.h"
#include "tests/support/tmux_pane.h"
#include "tests/support/view_walk.h"

using testing_support::quoted;
using testing_support::TemporaryDirectory;
using testing_support::TmuxPane;

namespace {

const std::string kMenuBar = " ESC-exit  or  display by  Frequency  AsciiCode  Both";
// Black on light grey, as tmux reports the console's attribute 0x70.
const std::string kReverse = "\x1b[30m\x1b[47m";

class WindowsConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override { dir.file("hello.txt", "hello world"); }
  std::string run(const std::string& arguments) {
    std::string command = "cd " + quoted(dir.path()) + " &&";
    for (const std::string& word : testing_support::programCommand()) command += " " + quoted(word);
    return command + " " + arguments;
  }
  TemporaryDirectory dir;
};

}  // namespace

TEST_F(WindowsConsoleTest, DrawsTheBannerBarsAndViewsWithTheirGlyphsAndAttributes) {
  TmuxPane pane(80, 25, run("hello.txt"));
  ASSERT_TRUE(pane.waitFor("display by"));
  testing_support::expectTheFirstScreenOfHelloWorld(pane);
  const std::string attributes = pane.capture(true);
  EXPECT_NE(attributes.find(kReverse + " ESC"), std::string::npos) << attributes;
  EXPECT_NE(attributes.find(kReverse + " F"), std::string::npos) << attributes;

  testing_support::expectTheViewsOfHelloWorld(pane);
}

TEST_F(WindowsConsoleTest, EscapeLeavesTheLastPageAndTheConsoleAsFound) {
  TmuxPane pane(80, 25, run("hello.txt"));
  ASSERT_TRUE(pane.waitFor("display by"));
  testing_support::expectEscapeToLeaveTheLastPageOfHelloWorld(pane);
  EXPECT_EQ(pane.capture(true).find(kReverse + "EXIT"), std::string::npos);  // in the console's own colours
}

TEST_F(WindowsConsoleTest, CtrlCShowsTheBreakMarkAndEndsWith255) {
  TmuxPane pane(80, 25, run("hello.txt"));
  ASSERT_TRUE(pane.waitFor("display by"));
  pane.keys("C-c");
  ASSERT_TRUE(pane.waitFor("EXIT=255"));
  ASSERT_TRUE(pane.waitFor(testing_support::kModesShown));
  // The shell goes on right below the mark and the blank row its line end made.
  const auto rows = pane.lines();
  const auto exit = std::find(rows.begin(), rows.end(), "EXIT=255");
  ASSERT_TRUE(exit != rows.begin() && exit != rows.end()) << pane.capture();
  EXPECT_EQ(*(exit - 1), kMenuBar + "^C") << pane.capture();
  EXPECT_NE(pane.capture().find("icanon,echo,"), std::string::npos);
}

TEST_F(WindowsConsoleTest, ASmallerConsoleShowsTheBottomRowsWithoutWrapping) {
  TmuxPane pane(60, 20, run("hello.txt"));
  ASSERT_TRUE(pane.waitFor("display by"));
  const auto rows = pane.lines();
  ASSERT_EQ(rows.size(), 20u);
  EXPECT_EQ(rows[0], " ---------   ------   ----------");  // screen row 6, the header's rule
  EXPECT_EQ(rows[1], "       3        l        108");      // screen row 7; no row pushed down by a wrap
  EXPECT_EQ(rows[19], kMenuBar);                           // row 25's bar is always in sight
  pane.keys("Escape");
  ASSERT_TRUE(pane.waitFor("EXIT=0"));
}
