// Puts the console back to a known state for each test: the whole screen
// as the window, blank, attribute 0x07, screens to nowhere, keys typed
// through a pipe.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/pc_console.h"
#include "tests/support/console_plumbing.h"

class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::discardScreens();
    platform::setWindow(1, 1, platform::screenWidth, platform::screenHeight);
    platform::textAttribute = 0x07;
    platform::clearScreen();
  }
  void TearDown() override {
    testing_support::restoreScreens();
    testing_support::keysFromStandardInput();
    platform::restartKeyboard();
  }

  // Makes `keys` the key input; the input ends after them.
  void typeKeys(const std::string& keys) {
    testing_support::keysFrom(keys);
    platform::restartKeyboard();
  }

  // The characters of a screen row, columns first to last.
  static std::string rowText(int row, int first = 1, int last = platform::screenWidth) {
    std::string text;
    for (int column = first; column <= last; ++column) text += static_cast<char>(platform::cellAt(column, row).code);
    return text;
  }
  static std::uint8_t attributeAt(int column, int row) { return platform::cellAt(column, row).attribute; }
};
