// Rendering the screen as plain text.
#include "platform/headless_screen.h"

#include "platform/rules/cp437.h"

namespace platform {

std::string headlessScreenText(const ScreenImage& screen) {
  std::string text;
  for (int row = 1; row <= screenHeight; ++row) {
    std::string line;
    for (int column = 1; column <= screenWidth; ++column) line += cp437ToUtf8(screen.at(column, row).code);
    // A blank row gives npos, and npos + 1 wraps to 0, so the whole line goes and only its newline
    // remains.
    line.erase(line.find_last_not_of(' ') + 1);
    text += line;
    text += '\n';
  }
  // Marks where one screen ends when several are written one after another.
  text += "\f\n";
  return text;
}

}  // namespace platform
