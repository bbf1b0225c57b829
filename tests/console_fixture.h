// Puts the console back to a known state for each test: the whole screen
// as the window, blank, attribute 0x07, screens and keys through pipes.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/console.h"
#include "platform/display.h"
#include "platform/keyboard.h"

class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::screenOutputFd = open("/dev/null", O_WRONLY | O_CLOEXEC);
    platform::setWindow(1, 1, platform::screenWidth, platform::screenHeight);
    platform::textAttribute = 0x07;
    platform::clearScreen();
  }
  void TearDown() override {
    close(platform::screenOutputFd);
    platform::screenOutputFd = 1;
    if (keyFd_ >= 0) close(keyFd_);
    platform::useKeyInput(0);
  }

  // Makes `keys` the key input; the input ends after them.
  void typeKeys(const std::string& keys) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(write(fds[1], keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    close(fds[1]);
    if (keyFd_ >= 0) close(keyFd_);
    keyFd_ = fds[0];
    platform::useKeyInput(keyFd_);
  }

  // The characters of a screen row, columns first to last.
  static std::string rowText(int row, int first = 1, int last = platform::screenWidth) {
    std::string text;
    for (int column = first; column <= last; ++column) text += static_cast<char>(platform::cellAt(column, row).code);
    return text;
  }
  static std::uint8_t attributeAt(int column, int row) { return platform::cellAt(column, row).attribute; }

 private:
  int keyFd_ = -1;
};
