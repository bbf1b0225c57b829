// The PC screen as a value: the 80x25 cells of the video buffer and the
// cursor, as the machine hands them to the host to show.
#pragma once

#include <cstdint>

namespace platform {

constexpr int screenWidth = 80;
constexpr int screenHeight = 25;

struct Cell {
  std::uint8_t code = ' ';
  std::uint8_t attribute = 0x07;
};

struct ScreenImage {
  Cell cells[screenHeight][screenWidth];
  int cursorColumn = 1;  // screen coordinates, 1-based
  int cursorRow = 1;

  const Cell& at(int column, int row) const { return cells[row - 1][column - 1]; }
  Cell& at(int column, int row) { return cells[row - 1][column - 1]; }

  // The row below the last non-blank one, 1-based: where a shell prompt
  // goes after the program. Plain loops only, so a signal handler may ask.
  int rowBelowContent() const {
    int last = 0;
    for (int row = 1; row <= screenHeight; ++row) {
      for (int column = 1; column <= screenWidth; ++column) {
        const std::uint8_t code = at(column, row).code;
        if (code != ' ' && code != 0) {
          last = row;
          break;
        }
      }
    }
    return last + 1;
  }
};

}  // namespace platform
