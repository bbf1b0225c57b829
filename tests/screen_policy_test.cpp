#include "platform/screen_policy.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/posix/descriptors.h"

using namespace platform;
using ::testing::ExitedWithCode;

namespace {

// A screen with a letter top-left and a full block bottom-right.
ScreenImage sampleScreen() {
  ScreenImage screen;
  screen.at(1, 1).code = 'A';
  screen.at(screenWidth, screenHeight).code = 0xDB;
  return screen;
}

// sampleScreen as text: 24 lines, the last one's block after 79 spaces.
std::string sampleText(const std::string& firstLine) {
  return firstLine + "\n" + std::string(23, '\n') + std::string(79, ' ') + "\u2588\n\f\n";
}

// Screens to a pipe, keys from a pipe that has ended: no terminal anywhere.
class ScreenPolicyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(pipe(screens_), 0);
    ASSERT_EQ(pipe(keys_), 0);
    close(keys_[1]);
    posix::screenOutputFd = screens_[1];
    posix::useKeyInput(keys_[0]);
  }
  void TearDown() override {
    posix::screenOutputFd = 1;
    posix::useKeyInput(0);
    close(screens_[0]);
    close(screens_[1]);
    close(keys_[0]);
  }
  // Everything written to the screens so far.
  std::string written() {
    close(screens_[1]);
    screens_[1] = open("/dev/null", O_WRONLY | O_CLOEXEC);
    std::string text;
    char chunk[4096];
    for (ssize_t n; (n = read(screens_[0], chunk, sizeof chunk)) > 0;) text.append(chunk, static_cast<std::size_t>(n));
    return text;
  }
  int screens_[2] = {-1, -1};
  int keys_[2] = {-1, -1};
};

// What a child wrote to a pseudo-terminal as its screen output, or "" when
// none could be opened.
std::string screenOnPseudoTerminal(const char* term) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return "";
  const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  termios raw{};
  tcgetattr(slave, &raw);
  cfmakeraw(&raw);
  tcsetattr(slave, TCSANOW, &raw);
  if (term == nullptr) {
    unsetenv("TERM");
  } else {
    setenv("TERM", term, 1);
  }
  posix::screenOutputFd = slave;
  posix::useKeyInput(open("/dev/null", O_RDONLY | O_CLOEXEC));
  startScreen();
  showForKeyWait(sampleScreen());
  std::string text;
  char chunk[8192];
  pollfd waiting{master, POLLIN, 0};
  while (poll(&waiting, 1, 0) > 0) {
    const ssize_t n = read(master, chunk, sizeof chunk);
    if (n <= 0) break;
    text.append(chunk, static_cast<std::size_t>(n));
  }
  return text;
}

}  // namespace

TEST_F(ScreenPolicyTest, NoTerminalGetsTextScreensAtKeyWaitsAndAtTheEndOnly) {
  ScreenImage screen = sampleScreen();
  startScreen();
  EXPECT_TRUE(showProgress(screen));
  EXPECT_TRUE(showForKeyWait(screen));
  screen.at(2, 1).code = 'B';
  EXPECT_TRUE(showProgress(screen));
  EXPECT_TRUE(showLastScreen(screen));
  EXPECT_TRUE(writeAfterScreen("Runtime error 100 at 1234:0001.\n"));
  EXPECT_EQ(written(), sampleText("A") + sampleText("AB") + "Runtime error 100 at 1234:0001.\n");
}

TEST_F(ScreenPolicyTest, AnOutputThatCannotBeWrittenFailsEveryTextScreen) {
  close(screens_[1]);
  screens_[1] = open("/dev/null", O_RDONLY | O_CLOEXEC);
  posix::screenOutputFd = screens_[1];
  startScreen();
  EXPECT_TRUE(showProgress(sampleScreen()));  // writes nothing, so nothing fails
  EXPECT_FALSE(showForKeyWait(sampleScreen()));
  EXPECT_FALSE(showLastScreen(sampleScreen()));
  EXPECT_FALSE(writeAfterScreen("line\n"));
}

// In a child each: drawing leaves the terminal set up for the rest of the process.
TEST(ScreenPolicyDeathTest, ATerminalIsDrawnOnOnlyWhenItsTypeCanPlaceTheCursor) {
  struct Case {
    const char* term;
    bool drawn;
  };
  for (const Case& c : {Case{"xterm", true}, Case{"dumb", false}, Case{"", false}, Case{nullptr, false}}) {
    const char* const expected = c.drawn ? "drawn" : "text";
    EXPECT_EXIT(
        {
          const std::string shown = screenOnPseudoTerminal(c.term);
          const bool text = shown == sampleText("A");
          const bool drawn = shown.rfind("\x1b[", 0) == 0 && shown.find("\x1b[?7l") != std::string::npos;
          std::fputs(text ? "[text]" : drawn ? "[drawn]" : "[neither]", stderr);
          std::_Exit(0);
        },
        ExitedWithCode(0), std::string("\\[") + expected + "\\]")
        << (c.term == nullptr ? "TERM unset" : c.term);
  }
}
