/*
 * Checks that the text attribute found at installation is put back when the program ends, whether
 * by termination with a code, a runtime error or a break. One test calls the hook directly and
 * reads the shared platform variables; the other lets child processes exit and matches what they
 * print to stderr.
 */
#include "console/exit_restore.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

#include "console/attributes.h"
#include "platform/pc_console.h"
#include "platform/posix/descriptors.h"

using namespace console;
using ::testing::ExitedWithCode;

namespace {

void reportAttribute() { std::fprintf(stderr, "[attribute %02X]", platform::textAttribute); }
void earlierProcedure() { std::fputs("[earlier]", stderr); }

}  // namespace

TEST(ExitRestore, InstallHooksIntoTheChainAndRestorePassesItOn) {
  platform::exitProcedure = earlierProcedure;
  platform::textAttribute = 0x1E;
  installExitRestore();
  EXPECT_EQ(startAttribute, 0x1E);
  EXPECT_EQ(previousExitProcedure, earlierProcedure);
  EXPECT_EQ(platform::exitProcedure, restoreAttributeAtExit);
  platform::textAttribute = 0xF0;
  restoreAttributeAtExit();
  EXPECT_EQ(platform::textAttribute, 0x1E);
  EXPECT_EQ(platform::exitProcedure, earlierProcedure);
  platform::exitProcedure = nullptr;
}

TEST(ExitRestoreDeathTest, TheStartAttributeIsBackOnEveryWayOut) {
  const auto inHighlight = [] {
    platform::posix::screenOutputFd = 2;
    platform::textAttribute = 0x1E;
    // The reporter goes in before the hook, so the chain runs it after the attribute is restored;
    // set afterwards, it would replace the hook and print the changed attribute instead.
    platform::exitProcedure = [] { reportAttribute(); };
    installExitRestore();
    reverseVideo();
    flipBlink();
  };
  EXPECT_EXIT((inHighlight(), platform::terminate(2)), ExitedWithCode(2), "\\[attribute 1E\\]");
  EXPECT_EXIT((inHighlight(), platform::runtimeError(100)), ExitedWithCode(100), "\\[attribute 1E\\]");
  EXPECT_EXIT(
      {
        inHighlight();
        platform::startRuntime({});
        std::raise(SIGINT);
        platform::writeText("the next write acts on the break");
      },
      ExitedWithCode(255), "\\[attribute 1E\\](.|\n)*\\^C");
}
