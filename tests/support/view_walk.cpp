// The views of "hello world", key by key, in a tmux pane.
#include "tests/support/view_walk.h"

#include <gtest/gtest.h>

namespace testing_support {

void expectTheFirstScreenOfHelloWorld(TmuxPane& pane) {
  const auto rows = pane.lines();
  ASSERT_GE(rows.size(), 25u);
  EXPECT_TRUE(rows[0].starts_with("╔═ TALLOX ═")) << rows[0];
  EXPECT_TRUE(rows[0].ends_with(" ═╗")) << rows[0];
  EXPECT_TRUE(rows[1].starts_with("║  V1.0")) << rows[1];
  EXPECT_TRUE(rows[2].starts_with("╚═ ")) << rows[2];
  EXPECT_EQ(rows[3], "HELLO.TXT   11 bytes");
  EXPECT_EQ(rows[6], "       3        l        108");
  EXPECT_EQ(rows[24], " ESC-exit  or  display by  Frequency  AsciiCode  Both");
}

void expectTheViewsOfHelloWorld(TmuxPane& pane) {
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

void expectEscapeToLeaveTheLastPageOfHelloWorld(TmuxPane& pane) {
  pane.keys("Escape");
  ASSERT_TRUE(pane.waitFor("EXIT=0"));
  ASSERT_TRUE(pane.waitFor(kModesShown));
  const auto rows = pane.lines();
  EXPECT_EQ(rows[3], "HELLO.TXT   11 bytes");
  EXPECT_EQ(rows[13], "       1        h        104");  // the last page stays readable
  EXPECT_EQ(rows[14], "EXIT=0");                        // the shell goes on right below it
  EXPECT_EQ(rows[15], "icanon,echo,[modes]");
}

}  // namespace testing_support
