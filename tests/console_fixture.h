// Puts the console back to a known state for each test: the whole screen
// as the window, blank, attribute 0x07, screens and keys through pipes.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/pc_console.h"
#include "platform/posix/descriptors.h"

class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::posix::screenOutputFd = open("/dev/null", O_WRONLY | O_CLOEXEC);
    platform::setWindow(1, 1, platform::screenWidth, platform::screenHeight);
    platform::textAttribute = 0x07;
    platform::clearScreen();
  }
  void TearDown() override {
    close(platform::posix::screenOutputFd);
    platform::posix::screenOutputFd = 1;
    if (keyFd_ >= 0) close(keyFd_);
    useKeys(0);
  }

  // Makes `keys` the key input; the input ends after them.
  void typeKeys(const std::string& keys) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(write(fds[1], keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    close(fds[1]);
    if (keyFd_ >= 0) close(keyFd_);
    keyFd_ = fds[0];
    useKeys(keyFd_);
  }

  // The characters of a screen row, columns first to last.
  static std::string rowText(int row, int first = 1, int last = platform::screenWidth) {
    std::string text;
    for (int column = first; column <= last; ++column) text += static_cast<char>(platform::cellAt(column, row).code);
    return text;
  }
  static std::uint8_t attributeAt(int column, int row) { return platform::cellAt(column, row).attribute; }

 private:
  static void useKeys(int fd) {
    platform::posix::useKeyInput(fd);
    platform::restartKeyboard();
  }
  int keyFd_ = -1;
};
